#!/usr/bin/env python3
"""Start-up to first paint and peak resident memory, as whole processes.

The program and the baseline (a bare dialog with the same controls) run
alternately, A B A B, each in a fresh empty directory, on Qt's offscreen
platform and in an Xvfb X server. The time to first paint runs from just before
the process is spawned to the end of the first flush of a window's painted
content to the screen, which the preloaded probe (first_paint_probe) reports
through a pipe; the program is not changed. Half a second later the process is
ended (SIGTERM) and its peak resident set size is read from wait4().

Prints the medians and the ratio program / baseline per platform; with --json,
also writes them to a file for bench/table.py.

Then, offscreen, the program alone starts alternately beside a small settings
file and beside one of --large-settings-mib MiB whose section comes last, the
most the reader ever has to read: the difference of the medians is what a large
file costs at start.
"""

import argparse
import json
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from contextlib import contextmanager

PAINT_TIMEOUT_S = 30
SETTLE_S = 0.5


def run_once(program, env, workdir):
    """One start: (milliseconds to first paint, peak RSS in KiB)."""
    read_fd, write_fd = os.pipe()
    env = dict(env, FIRST_PAINT_FD=str(write_fd))
    log_path = os.path.join(workdir, "stderr.log")
    with open(log_path, "wb") as log:
        started = time.monotonic_ns()
        process = subprocess.Popen([program], cwd=workdir, env=env, pass_fds=(write_fd,),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
    os.close(write_fd)
    try:
        ready, _, _ = select.select([read_fd], [], [], PAINT_TIMEOUT_S)
        line = os.read(read_fd, 64) if ready else b""
    finally:
        os.close(read_fd)
    painted = int(line) if line.strip() else None
    if painted is not None:
        time.sleep(SETTLE_S)
    # Not through Popen, which would reap the process and lose its resource usage.
    os.kill(process.pid, signal.SIGTERM)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if painted is None or process.returncode != -signal.SIGTERM:
        with open(log_path, "rb") as log:
            detail = log.read().decode(errors="replace").strip()
        what = "painted no window" if painted is None else "did not run until it was ended"
        raise RuntimeError(f"{program} {what} (exit {process.returncode}): {detail}")
    return (painted - started) / 1e6, usage.ru_maxrss


@contextmanager
def xvfb_display(workdir):
    """A private Xvfb on a free display; yields its DISPLAY value."""
    if shutil.which("Xvfb") is None:
        raise RuntimeError("Xvfb is not installed")
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(write_fd,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    try:
        ready, _, _ = select.select([read_fd], [], [], 15)
        number = os.read(read_fd, 16).decode().strip() if ready else ""
        os.close(read_fd)
        if not number:
            raise RuntimeError("Xvfb did not start")
        yield ":" + number
    finally:
        server.terminate()
        server.wait()


SMALL_SETTINGS = b"[Main]\nSelected=1\nShow=0\n"


def large_settings(mib):
    """A settings file of mib MiB of other lines with the program's section last."""
    line = b"; " + b"-" * 77 + b"\n"
    body = line * (mib * 1024 * 1024 // len(line))
    return b"[Other]\n" + body + SMALL_SETTINGS


def measure(programs, env, runs, workroot, settings=None):
    """Alternating runs after one unmeasured warm-up start of each program; with
    settings (name -> bytes), each run of that name finds them in siloma.ini."""
    results = {name: {"paint_ms": [], "rss_kib": []} for name in programs}
    for round_number in range(runs + 1):
        for name, path in programs.items():
            workdir = tempfile.mkdtemp(dir=workroot)
            if settings and name in settings:
                with open(os.path.join(workdir, "siloma.ini"), "wb") as f:
                    f.write(settings[name])
            paint_ms, rss_kib = run_once(path, env, workdir)
            shutil.rmtree(workdir)
            if round_number > 0:
                results[name]["paint_ms"].append(paint_ms)
                results[name]["rss_kib"].append(rss_kib)
    return results


def summary(results):
    medians = {name: {"paint_ms": statistics.median(r["paint_ms"]),
                      "rss_mib": statistics.median(r["rss_kib"]) / 1024}
               for name, r in results.items()}
    program, baseline = medians["program"], medians["baseline"]
    return {
        "runs": len(results["program"]["paint_ms"]),
        "program": program,
        "baseline": baseline,
        "paint_ratio": program["paint_ms"] / baseline["paint_ms"],
        "rss_extra_mib": program["rss_mib"] - baseline["rss_mib"],
        "samples": results,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the siloma executable")
    parser.add_argument("--baseline", required=True, help="the startup_baseline executable")
    parser.add_argument("--probe", required=True, help="the first_paint_probe library")
    parser.add_argument("--runs", type=int, default=15, help="measured runs of each (default 15)")
    parser.add_argument("--platforms", default="offscreen,xvfb", help="offscreen, xvfb or both")
    parser.add_argument("--large-settings-mib", type=int, default=50,
                        help="size of the large settings file (default 50; 0: not measured)")
    parser.add_argument("--json", help="also write the figures to this file")
    args = parser.parse_args()

    programs = {"program": os.path.abspath(args.program), "baseline": os.path.abspath(args.baseline)}
    base_env = {key: value for key, value in os.environ.items()
                if not key.startswith(("QT_", "LD_PRELOAD", "DISPLAY", "WAYLAND"))}
    base_env["LD_PRELOAD"] = os.path.abspath(args.probe)

    report = {}
    with tempfile.TemporaryDirectory(prefix="siloma-startup-") as workroot:
        runtime = os.path.join(workroot, "runtime")
        os.mkdir(runtime, 0o700)
        base_env["XDG_RUNTIME_DIR"] = runtime
        for platform in args.platforms.split(","):
            if platform == "offscreen":
                results = measure(programs, dict(base_env, QT_QPA_PLATFORM="offscreen"), args.runs, workroot)
            elif platform == "xvfb":
                with xvfb_display(workroot) as display:
                    env = dict(base_env, QT_QPA_PLATFORM="xcb", DISPLAY=display)
                    results = measure(programs, env, args.runs, workroot)
            else:
                parser.error(f"unknown platform {platform}")
            report[platform] = summary(results)
        if args.large_settings_mib > 0:
            settings = {"small": SMALL_SETTINGS, "large": large_settings(args.large_settings_mib)}
            same = {"small": programs["program"], "large": programs["program"]}
            results = measure(same, dict(base_env, QT_QPA_PLATFORM="offscreen"), args.runs, workroot, settings)
            small = statistics.median(results["small"]["paint_ms"])
            large = statistics.median(results["large"]["paint_ms"])
            large_report = {"mib": args.large_settings_mib, "runs": len(results["small"]["paint_ms"]),
                            "small_ms": small, "large_ms": large, "extra_ms": large - small}

    for platform, figures in report.items():
        program, baseline = figures["program"], figures["baseline"]
        print(f"{platform:9} first paint: program {program['paint_ms']:.1f} ms, "
              f"baseline {baseline['paint_ms']:.1f} ms, ratio {figures['paint_ratio']:.3f}; "
              f"peak RSS: program {program['rss_mib']:.1f} MiB, baseline {baseline['rss_mib']:.1f} MiB, "
              f"extra {figures['rss_extra_mib']:+.1f} MiB (medians of {figures['runs']} runs)")
    if args.large_settings_mib > 0:
        print(f"settings  first paint beside a {large_report['mib']} MiB settings file: {large_report['large_ms']:.1f} ms, "
              f"beside a small one {large_report['small_ms']:.1f} ms, extra {large_report['extra_ms']:+.1f} ms "
              f"(medians of {large_report['runs']} runs, offscreen)")
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"platforms": report, "large_settings": large_report if args.large_settings_mib > 0 else None},
                      out, indent=1)


if __name__ == "__main__":
    try:
        main()
    except RuntimeError as error:
        sys.exit(f"startup.py: {error}")
