#!/usr/bin/env python3
"""Start-up to first paint and peak resident memory, as whole processes.

The program and the baseline (a bare dialog with the same controls) run
alternately, in rounds of one start of each (after --warmups unmeasured
rounds), the order turned round every other round (A B, B A, A B, ...), every
start of a round pinned to the same --pin processors (a different set each
round), each in a fresh empty directory, on Qt's offscreen
platform and in an Xvfb X server under openbox. Under Xvfb they run both inside a D-Bus
session (a private bus daemon, whose address they are given) and outside one
(no address, as in a bare X session), all four alternately in one X server: on
X11 the first accessibility event of a Qt program (any widget's text or state
set, a window shown) starts Qt's AT-SPI bridge, which asks for the session bus,
in the bare dialog as in the program. Outside a session D-Bus then runs
dbus-launch to look for a bus on the X display, and starts one there for the
first program (the unmeasured warm-up start); the offscreen platform has no
bridge and asks for no bus. The time to first paint runs from just before
the process is spawned to the end of the first flush of a window's painted
content to the screen, which the preloaded probe (first_paint_probe) reports
through a pipe. The probe also records the start-up trace points that the
program (and the baseline) mark as each step ends, with the peak resident memory
so far: the breakdown by phase is the median time from one mark to the next.
Half a second after the first paint the process is ended (SIGTERM, which the
program takes as the session's end: it saves and exits) and its peak resident
set size is read from wait4().

With --more-runs, more rounds follow the --runs ones, and an extra line gives the
run-by-run ratios of all of them; the goal is judged on the first --runs alone.

Prints the breakdown, the medians and the ratios program / baseline per platform
against the goal (start-up at most GOAL_RATIO times the baseline's, judged by the
median of the ratios of neighbouring starts; peak memory at most GOAL_EXTRA_MIB
above it, judged by the medians), saying plainly when it is missed; with --json,
also writes them to a file for bench/table.py.

Under Xvfb, the program's first context menu: in fresh starts after the
first paint, the right button pressed on the main window (xdotool), timed from
the program's receiving the press to the menu's first flush (the probe reports
both), against GOAL_MENU_MS.

Then, offscreen, the program alone starts alternately beside the files it may
find in its folder: a small settings file (the additions off, as on a first
start); the same with the additions on; those with a year of progress (a
progress file of 100,000 answers); those with a year of history (an answer log,
siloma-history.sqlite, of 100,000 answers, made here with the program's schema);
and a settings file of --large-settings-mib MiB whose section comes last, the
most the reader ever has to read. Each against another, run by run: the median
of the differences of neighbouring starts is what those files cost at start, in
time to first paint and in peak memory up to it.

With --windows-build, last, the Windows program under Wine against the
baseline built alike (bench/windows-startup.sh), against GOAL_WINDOWS_RATIO.
"""

import argparse
import json
import os
import random
import select
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
from contextlib import contextmanager

PAINT_TIMEOUT_S = 30
SETTLE_S = 0.5
GOAL_RATIO = 1.02
GOAL_EXTRA_MIB = 1.5
# The first opening of the context menu, from the request to its first paint.
GOAL_MENU_MS = 20.0
# The Windows program under Wine against the baseline built alike.
GOAL_WINDOWS_RATIO = 1.10

# What the time up to each trace point is spent on: the phase that the mark ends.
PHASE_NAMES = {
    "QApplication": "process start to QApplication",
    "Tahoma font": "Tahoma font registered",
    "shuffled orders": "shuffled orders",
    "screen-reader notice": "screen-reader notice",
    "main window layout": "main window layout",
    "main window density": "main window density, icon, handlers",
    "settings read": "settings read",
    "controls set": "controls set, glyph area cleared",
    "hiragana table window": "hiragana table window",
    "katakana table window": "katakana table window",
    "dialog built": "dialog and its controls built",
    "main window shown": "window shown (native window, polish)",
    "first paint": "first paint on the screen",
}


def read_lines(read_fd, deadline_s, last_phase, data=b""):
    """The probe's lines up to and including the one of last_phase, read from
    read_fd after data (what was read before); (those bytes, the rest read after
    them). Empty bytes when the probe closed the pipe or the deadline passed
    before that line."""
    deadline = time.monotonic() + deadline_s
    end = b" " + last_phase.encode() + b"\n"
    while True:
        found = data.find(end)
        if found >= 0:
            return data[:found + len(end)], data[found + len(end):]
        left = deadline - time.monotonic()
        ready, _, _ = select.select([read_fd], [], [], max(left, 0))
        if not ready:
            return b"", data
        chunk = os.read(read_fd, 4096)
        if not chunk:
            return b"", data
        data += chunk


def parse_marks(report, started):
    """The probe's lines as (phase, milliseconds since started, peak RSS in KiB,
    processor milliseconds)."""
    marks = []
    for line in report.decode(errors="replace").splitlines():
        nanoseconds, peak_kib, cpu_us, phase = line.split(" ", 3)
        marks.append((phase, (int(nanoseconds) - started) / 1e6, int(peak_kib), int(cpu_us) / 1e3))
    return marks


def run_once(program, env, workdir, after_paint=None):
    """One start: (milliseconds to first paint, peak RSS in KiB, the trace marks
    as (phase, milliseconds since the spawn, peak RSS in KiB so far, processor
    milliseconds so far), and what after_paint returned). after_paint(process,
    more, started), if given, is called once the window has painted and
    settled, with more(phase, deadline_s), which gives the probe's next marks up
    to that phase's, and the spawn's time (time.monotonic_ns())."""
    read_fd, write_fd = os.pipe()
    env = dict(env, FIRST_PAINT_FD=str(write_fd))
    log_path = os.path.join(workdir, "stderr.log")
    with open(log_path, "wb") as log:
        started = time.monotonic_ns()
        process = subprocess.Popen([program], cwd=workdir, env=env, pass_fds=(write_fd,),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
    os.close(write_fd)
    extra = None
    try:
        report, rest = read_lines(read_fd, PAINT_TIMEOUT_S, "first paint")
        marks = parse_marks(report, started)
        painted = marks[-1][1] if marks and marks[-1][0] == "first paint" else None
        if painted is not None:
            time.sleep(SETTLE_S)
            if after_paint is not None:
                def more(phase, deadline_s):
                    nonlocal rest
                    lines, rest = read_lines(read_fd, deadline_s, phase, rest)
                    return parse_marks(lines, started)
                extra = after_paint(process, more, started)
    finally:
        os.close(read_fd)
        # Not through Popen, which would reap the process and lose its resource usage.
        os.kill(process.pid, signal.SIGTERM)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
    # The program ends on SIGTERM as its "Выход" ends it (exit code 0), the
    # baseline is ended by it.
    if painted is None or process.returncode not in (0, -signal.SIGTERM):
        with open(log_path, "rb") as log:
            detail = log.read().decode(errors="replace").strip()
        what = "painted no window" if painted is None else "did not run until it was ended"
        raise RuntimeError(f"{program} {what} (exit {process.returncode}): {detail}")
    return painted, usage.ru_maxrss, marks, extra


def free_display_number():
    """A display number with neither a socket nor a lock file, away from the low
    numbers that other servers on a shared machine pick first."""
    numbers = list(range(200, 1000))
    random.shuffle(numbers)
    for number in numbers:
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return number
    raise RuntimeError("no free X display number")


@contextmanager
def xvfb_display(workdir):
    """A private Xvfb on a free display; yields its DISPLAY value. The server is
    not reset when its last client leaves, and the pipe it names its display on
    stays open while it runs (a reset would write to it again)."""
    if shutil.which("Xvfb") is None:
        raise RuntimeError("Xvfb is not installed")
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", f":{free_display_number()}", "-displayfd", str(write_fd),
                               "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    try:
        ready, _, _ = select.select([read_fd], [], [], 15)
        number = os.read(read_fd, 16).decode().strip() if ready else ""
        if not number:
            raise RuntimeError("Xvfb did not start")
        yield ":" + number
    finally:
        server.terminate()
        server.wait()
        os.close(read_fd)


@contextmanager
def window_manager(display):
    """openbox on display, as a desktop has a window manager that maps the
    program's window (and reparents it into its frame); yields True once it
    manages the screen, or False when openbox is not installed."""
    if shutil.which("openbox") is None:
        yield False
        return
    env = dict(os.environ, DISPLAY=display)
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # A window manager names itself on the root window once it runs.
        deadline = time.monotonic() + 15
        while shutil.which("xprop") is not None and time.monotonic() < deadline:
            probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                   capture_output=True, text=True)
            if "window id" in probe.stdout:
                break
            time.sleep(0.05)
        else:
            time.sleep(1)
        yield True
    finally:
        manager.terminate()
        manager.wait()


@contextmanager
def session_bus():
    """A private D-Bus session bus, as every desktop has one; yields its address,
    or None when dbus-daemon is not installed."""
    if shutil.which("dbus-daemon") is None:
        yield None
        return
    read_fd, write_fd = os.pipe()
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", f"--print-address={write_fd}"],
                              pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    try:
        ready, _, _ = select.select([read_fd], [], [], 15)
        address = os.read(read_fd, 1024).decode().strip() if ready else ""
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        yield address
    finally:
        daemon.terminate()
        daemon.wait()
        os.close(read_fd)


SMALL_SETTINGS = b"[Main]\nSelected=1\nShow=0\n"


ADDITIONS_ON = SMALL_SETTINGS + b"[Practice]\nTypedAnswers=1\nMissedAgain=1\nRows=1023\n"

# The 71 hiragana in the order of the program's items; katakana lie 0x60 above.
HIRAGANA = ("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわんを"
            "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ")


def write_large_settings(path, mib, one_line=False):
    """Writes a settings file of mib MiB of other lines (or of one line) with the
    program's section last, a MiB at a time: held whole, it would be in the peak
    memory of every program this process starts (a child's peak counts from
    before its exec)."""
    line = b"; " + b"-" * 77 + b"\n"
    block = b"-" * (1024 * 1024) if one_line else line * (1024 * 1024 // len(line))
    with open(path, "wb") as f:
        f.write(b"[Other]\n;" if one_line else b"[Other]\n")
        for _ in range(mib * 1024 * 1024 // len(block)):
            f.write(block)
        f.write(b"\n" + SMALL_SETTINGS if one_line else SMALL_SETTINGS)
    return path


def year_of_progress(answers=100_000, seed=1):
    """A progress file of a year of daily practice: answers spread over all 142
    kana, about one in five missed, the last miss on some day of the year."""
    rng = random.Random(seed)
    kana = list(HIRAGANA) + [chr(ord(k) + 0x60) for k in HIRAGANA]
    shown = [0] * len(kana)
    for _ in range(answers):
        shown[rng.randrange(len(kana))] += 1
    year_start = 1735689600  # 2025-01-01 UTC
    lines = ["siloma-progress 1", "# kana, shown, right, missed, last missed (seconds since 1970, UTC)"]
    for k, count in zip(kana, shown):
        missed = sum(1 for _ in range(count) if rng.random() < 0.2)
        last = year_start + rng.randrange(365 * 86400) if missed else 0
        lines.append(f"{k} {count} {count - missed} {missed} {last}")
    lines.append("end")
    return ("\n".join(lines) + "\n").encode("utf-8")


# The answer log's schema (platform/history/HistoryDatabase.h).
HISTORY_SCHEMA = """
CREATE TABLE answers(at INTEGER NOT NULL, kana TEXT NOT NULL, right INTEGER NOT NULL, typed TEXT,
                     ms INTEGER NOT NULL);
CREATE TABLE starting_totals(kana TEXT PRIMARY KEY, shown INTEGER NOT NULL, right INTEGER NOT NULL,
                             missed INTEGER NOT NULL, last_missed INTEGER NOT NULL);
"""
HISTORY_APPLICATION_ID = 0x53494C4D  # "SILM"
HISTORY_SCHEMA_VERSION = 1


def year_of_history(path, answers=100_000, seed=1):
    """Writes siloma-history.sqlite of a year of daily practice to path: answers
    at moments through 2025 in order, over all 142 kana, about one in five
    missed, a third self-graded (typed NULL), the rest typed; returns path."""
    rng = random.Random(seed)
    kana = list(HIRAGANA) + [chr(ord(k) + 0x60) for k in HIRAGANA]
    year_start_ms = 1735689600 * 1000  # 2025-01-01 UTC
    step_ms = 365 * 86400 * 1000 // answers
    def rows():
        # One at a time: held whole, they would be in the peak memory of every
        # program this process starts.
        for n in range(answers):
            right = rng.random() >= 0.2
            typed = None if n % 3 == 0 else ("ка" if right else "кс")
            yield (year_start_ms + n * step_ms + rng.randrange(step_ms), rng.choice(kana), int(right), typed,
                   rng.randrange(600, 6000))

    database = sqlite3.connect(path)
    try:
        database.executescript(HISTORY_SCHEMA)
        database.execute(f"PRAGMA application_id = {HISTORY_APPLICATION_ID}")
        database.execute(f"PRAGMA user_version = {HISTORY_SCHEMA_VERSION}")
        with database:
            database.executemany("INSERT INTO answers VALUES (?, ?, ?, ?, ?)", rows())
    finally:
        database.close()
    return path


# What the program finds in its folder at start, by name: the files (name ->
# bytes or the path of a file to copy), the case it is measured against and the goals for the difference
# (milliseconds to first paint, MiB of peak memory; None: no goal).
def folder_cases(large_mib, workroot):
    progress = "additions on, a year of progress (100,000 answers)"
    cases = {
        "additions off": ({"siloma.ini": SMALL_SETTINGS}, None, None, None),
        "additions on": ({"siloma.ini": ADDITIONS_ON}, "additions off", 1.0, None),
        progress: ({"siloma.ini": ADDITIONS_ON, "siloma-progress.ini": year_of_progress()}, "additions on", 5.0, 1.0),
        # The log is opened when first needed, which a start is not.
        "additions on, a year of history (100,000 answers)": (
            {"siloma.ini": ADDITIONS_ON,
             "siloma-history.sqlite": year_of_history(os.path.join(workroot, "history.sqlite"))},
            "additions on", 1.0, 0.1),
    }
    if large_mib > 0:
        # The bound scales with the file: 2 s and 64 MiB for a GiB.
        for one_line, shape in ((False, "lines of 80 bytes"), (True, "one line")):
            path = os.path.join(workroot, f"large-{int(one_line)}.ini")
            cases[f"a {large_mib} MiB settings file of {shape}, the section last"] = (
                {"siloma.ini": write_large_settings(path, large_mib, one_line)}, "additions off",
                2000.0 * large_mib / 1024, 64.0)
    return cases


# The session bus that a start under Xvfb finds, by name: (the words that name
# the setting in the report after the platform's, its DBUS_SESSION_BUS_ADDRESS
# from the private bus's address and the work folder; None for no address).
BUS_CASES = {
    # Inside a D-Bus session, as on every desktop.
    "session": ("D-Bus session", lambda bus, workroot: bus),
    # Outside one, as in a bare X session: with no address and no bus in the
    # runtime folder, D-Bus looks for a bus on the X display (dbus-launch) and
    # starts one there if there is none, which ends with the X server.
    "none": ("no D-Bus session", lambda bus, workroot: None),
    # An address where nothing listens: the connection fails at once.
    "unreachable": ("session bus unreachable", lambda bus, workroot: "unix:path=" + os.path.join(workroot, "no-bus")),
}


def platform_name(platform, bus_case):
    """The name of one measured setting in the report: the platform and the bus."""
    return f"{platform}, {BUS_CASES[bus_case][0]}"


def with_bus(env, address):
    """env with DBUS_SESSION_BUS_ADDRESS set to address, or without it for None."""
    env = {key: value for key, value in env.items() if key != "DBUS_SESSION_BUS_ADDRESS"}
    if address is not None:
        env["DBUS_SESSION_BUS_ADDRESS"] = address
    return env


def round_order(names, round_number):
    """The order of the starts in one round: as given in even rounds, reversed in
    odd ones (A B, B A, A B, ...). A start that comes first in its round may differ
    from one that comes second (the processor woken from the settle's idle, the
    files just read by the other); in turns, each name takes either place as often."""
    return list(names) if round_number % 2 == 0 else list(reversed(names))


def round_cpus(available, width, round_number):
    """The processors that every start of one round runs on: width of the
    available ones, a different set each round (in turn), or None (not pinned)
    when width is 0 or not fewer than those available."""
    available = sorted(available)
    if width <= 0 or width >= len(available):
        return None
    first = (round_number * width) % len(available)
    return {available[(first + i) % len(available)] for i in range(width)}


@contextmanager
def pinned(cpus):
    """This process (and so every process it starts) on cpus while it runs, then
    back on the processors it had; nothing when cpus is None."""
    if cpus is None:
        yield
        return
    before = os.sched_getaffinity(0)
    os.sched_setaffinity(0, cpus)
    try:
        yield
    finally:
        os.sched_setaffinity(0, before)


def measure(starts, runs, workroot, folders=None, warmups=2, pin_width=2):
    """Alternating runs after warmups unmeasured rounds; starts is name ->
    (executable, environment), run in that order in even rounds and in the
    reverse order in odd ones (round_order), and every start of one round on the
    same pin_width processors (round_cpus): a host's processor that runs a third
    slower for a while then slows both starts that are compared, not one. With
    folders (name -> {file name: bytes}), each run of that name finds those
    files in its folder (bytes, or the path of a file to copy)."""
    results = {name: {"paint_ms": [], "rss_kib": [], "marks": [], "places": []} for name in starts}
    available = os.sched_getaffinity(0)
    for round_number in range(runs + warmups):
        with pinned(round_cpus(available, pin_width, round_number)):
            for place, name in enumerate(round_order(starts, round_number)):
                path, env = starts[name]
                workdir = tempfile.mkdtemp(dir=workroot)
                for file_name, content in ((folders or {}).get(name) or {}).items():
                    if isinstance(content, str):
                        shutil.copyfile(content, os.path.join(workdir, file_name))
                        continue
                    with open(os.path.join(workdir, file_name), "wb") as f:
                        f.write(content)
                paint_ms, rss_kib, marks, _ = run_once(path, env, workdir)
                shutil.rmtree(workdir)
                if round_number >= warmups:
                    results[name]["paint_ms"].append(paint_ms)
                    results[name]["rss_kib"].append(rss_kib)
                    results[name]["marks"].append(marks)
                    results[name]["places"].append(place)
    return results


# Where the context menu is asked for: a point of the main window's own
# background, left of the glyph area, at every density.
MENU_CLICK_AT = (6, 6)
MENU_TIMEOUT_S = 10


def open_context_menu(display):
    """An after_paint for run_once: presses the right button on the program's
    main window (xdotool, on display) and returns (milliseconds from the
    program's receiving the press to the menu's first flush, the same from just
    before xdotool was started, the growth of the peak RSS in KiB)."""
    def after_paint(process, more, started):
        env = dict(os.environ, DISPLAY=display)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(process.pid)],
                                   env=env, capture_output=True, text=True, timeout=MENU_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            found = None
        windows = found.stdout.split() if found is not None else []
        if not windows:
            raise RuntimeError("the program's window was not found to open its context menu on")
        clicked_ms = (time.monotonic_ns() - started) / 1e6
        subprocess.run(["xdotool", "mousemove", "--window", windows[0], str(MENU_CLICK_AT[0]),
                        str(MENU_CLICK_AT[1]), "click", "3"], env=env, check=True, timeout=MENU_TIMEOUT_S)
        phases = {mark[0]: mark for mark in more("context menu shown", MENU_TIMEOUT_S)}
        if "context menu requested" not in phases or "context menu shown" not in phases:
            raise RuntimeError("the context menu was not shown after a right click")
        requested, shown = phases["context menu requested"], phases["context menu shown"]
        return shown[1] - requested[1], shown[1] - clicked_ms, shown[2] - requested[2]
    return after_paint


def measure_context_menu(program, env, runs, workroot, display):
    """The first opening of the context menu, in runs fresh starts of program
    (after one unmeasured): medians of open_context_menu's figures."""
    figures = []
    for round_number in range(runs + 1):
        workdir = tempfile.mkdtemp(dir=workroot)
        _, _, _, menu = run_once(program, env, workdir, open_context_menu(display))
        shutil.rmtree(workdir)
        if round_number > 0:
            figures.append(menu)
    return {"runs": runs, "from_request_ms": statistics.median(f[0] for f in figures),
            "from_click_ms": statistics.median(f[1] for f in figures),
            "max_from_request_ms": max(f[0] for f in figures),
            "rss_growth_mib": statistics.median(f[2] for f in figures) / 1024}


def breakdown(runs):
    """Per phase, in the order of the marks: the median time from the previous
    mark (the spawn, for the first) and the median growth of the peak RSS in it;
    the last row is what the peak grew by after the first paint, until the end."""
    order = [mark[0] for mark in runs[0]["marks"]]
    rows = []
    for index, phase in enumerate(order):
        times, growths, cpu = [], [], []
        for run in runs:
            marks = run["marks"]
            if [m[0] for m in marks] != order:
                raise RuntimeError(f"the trace points differ between runs: {order} and {[m[0] for m in marks]}")
            before_ms = marks[index - 1][1] if index > 0 else 0.0
            before_kib = marks[index - 1][2] if index > 0 else 0
            times.append(marks[index][1] - before_ms)
            growths.append(marks[index][2] - before_kib)
            cpu.append(marks[index][3] - (marks[index - 1][3] if index > 0 else 0.0))
        rows.append({"phase": PHASE_NAMES.get(phase, phase), "ms": statistics.median(times),
                     "cpu_ms": statistics.median(cpu), "rss_growth_mib": statistics.median(growths) / 1024})
    rows.append({"phase": "after the first paint, until ended", "ms": None, "cpu_ms": None,
                 "rss_growth_mib": statistics.median(run["rss_kib"] - run["marks"][-1][2] for run in runs) / 1024})
    return rows


def median_of_ratios(times, beside):
    """The median of the ratios of each time to the one measured beside it (in
    the same round of alternating starts)."""
    return statistics.median(t / b for t, b in zip(times, beside))


def slow_share(times, slower=1.15):
    """How many of times lie more than slower times above the median of their
    fastest fifth: the starts that ran on a slowed processor, when the host's
    processors switch between two speeds (a third apart here)."""
    ordered = sorted(times)
    fast = statistics.median(ordered[:max(1, len(ordered) // 5)])
    return sum(1 for t in times if t > fast * slower)


def order_ratios(results):
    """The run-by-run ratio program / baseline of the rounds in which the program
    started first, and of those in which it started second (None where there
    were none): apart, they show what the order alone does."""
    program, baseline = results["program"], results["baseline"]
    ratios = {True: [], False: []}
    for t, b, place, other in zip(program["paint_ms"], baseline["paint_ms"], program["places"], baseline["places"]):
        ratios[place < other].append(t / b)
    return tuple(statistics.median(r) if r else None for r in (ratios[True], ratios[False]))


def judged_summary(results, runs):
    """summary() of the first runs rounds, the goal's figures; with more rounds
    measured, also "more": the run-by-run ratios (time and processor time) of
    them all, an extra figure beside the goal's, never in its place."""
    first = {name: {key: values[:runs] for key, values in r.items()} for name, r in results.items()}
    figures = summary(first)
    total = len(results["program"]["paint_ms"])
    if total > runs:
        cpu = {name: [marks[-1][3] for marks in r["marks"]] for name, r in results.items()}
        figures["more"] = {"runs": total,
                           "pair_ratio": median_of_ratios(results["program"]["paint_ms"],
                                                          results["baseline"]["paint_ms"]),
                           "cpu_pair_ratio": median_of_ratios(cpu["program"], cpu["baseline"])}
    return figures


def summary(results):
    medians = {name: {"paint_ms": statistics.median(r["paint_ms"]),
                      "rss_mib": statistics.median(r["rss_kib"]) / 1024}
               for name, r in results.items()}
    program, baseline = medians["program"], medians["baseline"]
    runs = {name: [{"rss_kib": rss, "marks": marks} for rss, marks in zip(r["rss_kib"], r["marks"])]
            for name, r in results.items()}
    # Processor time (user and system) up to the first paint: what the process
    # itself spent, which waiting for a busy machine's processors does not add to.
    cpu = {name: statistics.median(marks[-1][3] for marks in r["marks"]) for name, r in results.items()}
    program["cpu_ms"], baseline["cpu_ms"] = cpu["program"], cpu["baseline"]
    return {
        "runs": len(results["program"]["paint_ms"]),
        "program": program,
        "baseline": baseline,
        "paint_ratio": program["paint_ms"] / baseline["paint_ms"],
        # The goal's figure: each program start against the baseline start beside
        # it, and the median of those ratios. A shared host's processors switch
        # between a fast and a slow speed from run to run (a third slower, in
        # ever-changing shares), and with such a mixture the median of each
        # program lands in either group by chance: the ratio of the two medians
        # then swings by a tenth or more on the same two binaries. Ratios of
        # neighbouring starts are spread evenly around the true one, so their
        # median stays put.
        "pair_ratio": median_of_ratios(results["program"]["paint_ms"], results["baseline"]["paint_ms"]),
        "rss_extra_mib": program["rss_mib"] - baseline["rss_mib"],
        "cpu_ratio": program["cpu_ms"] / baseline["cpu_ms"],
        # The same, of the processor time to the first paint.
        "cpu_pair_ratio": median_of_ratios([marks[-1][3] for marks in results["program"]["marks"]],
                                           [marks[-1][3] for marks in results["baseline"]["marks"]]),
        "order_ratios": order_ratios(results),
        "slow_starts": {name: slow_share(r["paint_ms"]) for name, r in results.items()},
        "breakdown": {name: breakdown(r) for name, r in runs.items()},
        "samples": results,
    }


def breakdown_lines(figures):
    """The breakdown of one platform's figures, a line per phase of each program."""
    for name in ("program", "baseline"):
        for row in figures["breakdown"][name]:
            ms = "" if row["ms"] is None else f"{row['ms']:.2f} ms"
            cpu = "" if row["cpu_ms"] is None else f"{row['cpu_ms']:.2f} ms"
            yield f"  {name:8}  {row['phase']:40} {ms:>10} {cpu:>10} {row['rss_growth_mib']:+6.2f} MiB"


def print_breakdown(platform, figures):
    print(f"{platform}: start-up by phase, medians of {figures['runs']} runs "
          "(since the previous mark: time, processor time, growth of the peak resident memory)")
    for line in breakdown_lines(figures):
        print(line)


def goal_missed(figures):
    """What of the goal one platform's figures miss, in words; empty when it is met."""
    missed = []
    if figures["pair_ratio"] > GOAL_RATIO:
        missed.append(f"start-up ratio {figures['pair_ratio']:.3f} > {GOAL_RATIO}")
    if figures["rss_extra_mib"] > GOAL_EXTRA_MIB:
        missed.append(f"peak RSS {figures['rss_extra_mib']:+.1f} MiB > +{GOAL_EXTRA_MIB:g} MiB")
    return missed


def goal_verdict(figures):
    """'met', or what is missed, in words."""
    missed = goal_missed(figures)
    return "met" if not missed else "MISSED: " + "; ".join(missed)


def folder_verdict(figures):
    """Whether the extra time and memory of a folder case meet its goals."""
    missed = []
    if figures["goal_ms"] is not None and figures["extra_ms"] > figures["goal_ms"]:
        missed.append(f"{figures['extra_ms']:+.2f} ms > {figures['goal_ms']:g} ms")
    if figures["goal_mib"] is not None and figures["extra_mib"] > figures["goal_mib"]:
        missed.append(f"{figures['extra_mib']:+.2f} MiB > {figures['goal_mib']:g} MiB")
    goals = [f"<= +{g:g} {unit}" for g, unit in ((figures["goal_ms"], "ms"), (figures["goal_mib"], "MiB"))
             if g is not None]
    return (", ".join(goals) or "none") + (", MISSED: " + "; ".join(missed) if missed else ", met" if goals else "")


def windows_startup(build, runs):
    """The Windows program's start-up under Wine against the baseline built alike
    (bench/windows-startup.sh, which prints its own lines): its figures."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "windows-startup.sh")
    done = subprocess.run(["bash", script, build, str(runs)], capture_output=True, text=True)
    print(done.stdout, end="")
    if done.returncode != 0:
        raise RuntimeError(f"windows-startup.sh failed: {done.stderr.strip().splitlines()[-1:]}")
    figures = {}
    for line in done.stdout.splitlines():
        words = line.split()
        if line.strip().startswith("siloma.exe"):
            figures["program_ms"] = float(words[1])
        elif line.strip().startswith("startup_baseline (Qt::Window)"):
            figures["baseline_ms"] = float(words[2])
        elif line.strip().startswith("run by run"):
            figures["pair_ratio"] = float(words[-1])
    ratio = figures.get("pair_ratio")
    if ratio is not None:
        verdict = "met" if ratio <= GOAL_WINDOWS_RATIO else f"MISSED: {ratio:.3f} > {GOAL_WINDOWS_RATIO}"
        print(f"wine goal (run-by-run ratio <= {GOAL_WINDOWS_RATIO}): {verdict}")
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the siloma executable")
    parser.add_argument("--baseline", required=True, help="the startup_baseline executable")
    parser.add_argument("--probe", required=True, help="the first_paint_probe library")
    parser.add_argument("--runs", type=int, default=20, help="measured runs of each (default 20)")
    parser.add_argument("--platforms", default="offscreen,xvfb", help="offscreen, xvfb or both")
    parser.add_argument("--buses", default="session,none",
                        help="under Xvfb, the session buses to start with, alternately: session (a private "
                        "bus daemon), none (no address, as in a bare X session), unreachable (an address where "
                        "nothing listens); default session,none")
    parser.add_argument("--large-settings-mib", type=int, default=50,
                        help="size of the large settings file (default 50; 0: not measured)")
    parser.add_argument("--windows-build", help="also measure under Wine: a build-windows folder made with Qt for "
                        "Windows (bench/windows-startup.sh; not measured when not given)")
    parser.add_argument("--warmups", type=int, default=2,
                        help="unmeasured rounds before the measured ones (default 2)")
    parser.add_argument("--pin", type=int, default=2,
                        help="the processors that each round's starts share, a different set each round "
                        "(default 2; 0: not pinned)")
    parser.add_argument("--more-runs", type=int, default=0,
                        help="rounds measured after the --runs ones: an extra line gives the run-by-run ratios "
                        "of all of them; the goal is judged on the first --runs (default 0)")
    parser.add_argument("--json", help="also write the figures to this file")
    args = parser.parse_args()

    programs = {"program": os.path.abspath(args.program), "baseline": os.path.abspath(args.baseline)}
    base_env = {key: value for key, value in os.environ.items()
                if not key.startswith(("QT_", "LD_PRELOAD", "DISPLAY", "WAYLAND", "DBUS_SESSION_BUS_ADDRESS"))}
    base_env["LD_PRELOAD"] = os.path.abspath(args.probe)

    bus_cases = args.buses.split(",")
    for case in bus_cases:
        if case not in BUS_CASES:
            parser.error(f"unknown bus {case}")

    report = {}
    menu_report = None
    with tempfile.TemporaryDirectory(prefix="siloma-startup-") as workroot, session_bus() as bus:
        if bus is None and "session" in bus_cases:
            raise RuntimeError("dbus-daemon is not installed: no start inside a D-Bus session can be measured")
        base_env = with_bus(base_env, bus)
        runtime = os.path.join(workroot, "runtime")
        os.mkdir(runtime, 0o700)
        base_env["XDG_RUNTIME_DIR"] = runtime
        for platform in args.platforms.split(","):
            if platform == "offscreen":
                env = dict(base_env, QT_QPA_PLATFORM="offscreen")
                results = measure({name: (path, env) for name, path in programs.items()},
                                  args.runs + args.more_runs, workroot, warmups=args.warmups, pin_width=args.pin)
                report[platform] = judged_summary(results, args.runs)
            elif platform == "xvfb":
                # Every bus case in one X server, so that each start outside a
                # session finds the bus that D-Bus started on the display for the
                # first (the unmeasured warm-up), as it would in a bare X session.
                with xvfb_display(workroot) as display, window_manager(display) as managed:
                    if not managed:
                        print("xvfb: openbox is not installed: measured without a window manager", file=sys.stderr)
                    env = dict(base_env, QT_QPA_PLATFORM="xcb", DISPLAY=display)
                    starts = {(case, name): (path, with_bus(env, BUS_CASES[case][1](bus, workroot)))
                              for case in bus_cases for name, path in programs.items()}
                    results = measure(starts, args.runs + args.more_runs, workroot, warmups=args.warmups,
                                      pin_width=args.pin)
                    # The first context menu, in the first bus case's setting.
                    if shutil.which("xdotool") is None:
                        print("xvfb: xdotool is not installed: the first context menu is not measured",
                              file=sys.stderr)
                    else:
                        menu_case = bus_cases[0]
                        menu_report = measure_context_menu(programs["program"],
                                                           with_bus(env, BUS_CASES[menu_case][1](bus, workroot)),
                                                           args.runs, workroot, display)
                        menu_report["setting"] = platform_name(platform, menu_case)
                for case in bus_cases:
                    figures = judged_summary({name: results[(case, name)] for name in programs}, args.runs)
                    if case != "session" and "session" in bus_cases:
                        # What starting outside a session costs each, run by run.
                        figures["against_session"] = {
                            name: median_of_ratios(results[(case, name)]["paint_ms"],
                                                   results[("session", name)]["paint_ms"])
                            for name in programs}
                    report[platform_name(platform, case)] = figures
            else:
                parser.error(f"unknown platform {platform}")
        # What the files in the program's folder cost at start, each against another.
        cases = folder_cases(args.large_settings_mib, workroot)
        env = dict(base_env, QT_QPA_PLATFORM="offscreen")
        results = measure({name: (programs["program"], env) for name in cases}, args.runs, workroot,
                          {name: case[0] for name, case in cases.items()}, warmups=args.warmups, pin_width=args.pin)
        folder_report = {"runs": args.runs, "cases": {}}
        # Memory up to the first paint (the last mark's peak RSS) and processor
        # time, run by run: at the end the program writes its settings, and an
        # edit of a large file holds the file whole.
        def at_paint(case, column):
            return [marks[-1][column] for marks in results[case]["marks"]]

        def extra(values, others):
            return statistics.median(a - b for a, b in zip(values, others))

        for name, (_, against, goal_ms, goal_mib) in cases.items():
            paint = results[name]["paint_ms"]
            figures = {"paint_ms": statistics.median(paint), "rss_mib": statistics.median(at_paint(name, 2)) / 1024,
                       "against": against, "goal_ms": goal_ms, "goal_mib": goal_mib}
            if against:
                figures["extra_cpu_ms"] = extra(at_paint(name, 3), at_paint(against, 3))
                figures["extra_ms"] = extra(paint, results[against]["paint_ms"])
                figures["extra_mib"] = extra(at_paint(name, 2), at_paint(against, 2)) / 1024
            folder_report["cases"][name] = figures

    for platform, figures in report.items():
        print_breakdown(platform, figures)
    for platform, figures in report.items():
        program, baseline = figures["program"], figures["baseline"]
        print(f"{platform} first paint: program {program['paint_ms']:.1f} ms, "
              f"baseline {baseline['paint_ms']:.1f} ms, ratio {figures['paint_ratio']:.3f}; "
              f"peak RSS: program {program['rss_mib']:.1f} MiB, baseline {baseline['rss_mib']:.1f} MiB, "
              f"extra {figures['rss_extra_mib']:+.1f} MiB; processor time to first paint: program "
              f"{program['cpu_ms']:.1f} ms, baseline {baseline['cpu_ms']:.1f} ms, ratio {figures['cpu_ratio']:.3f}; "
              f"run by run (the median of the ratios of neighbouring starts) {figures['pair_ratio']:.3f} "
              f"(medians of {figures['runs']} runs)")
        first, second = figures["order_ratios"]
        slow = figures["slow_starts"]
        print(f"{platform} method: run by run, processor time {figures['cpu_pair_ratio']:.3f}; "
              f"the program started first {first or 0:.3f}, second {second or 0:.3f}; slow starts (over 1.15 times the "
              f"fastest fifth's median): program {slow['program']}, baseline {slow['baseline']} of {figures['runs']}")
        if "more" in figures:
            more = figures["more"]
            print(f"{platform} in {more['runs']} runs (not the goal's figure): run by run {more['pair_ratio']:.3f}, "
                  f"processor time {more['cpu_pair_ratio']:.3f}")
        print(f"{platform} goal (run-by-run ratio <= {GOAL_RATIO}, peak RSS <= +{GOAL_EXTRA_MIB:g} MiB): {goal_verdict(figures)}")
        if "against_session" in figures:
            against = figures["against_session"]
            print(f"{platform} against the same start inside a D-Bus session, run by run: "
                  f"program {against['program']:.3f}, baseline {against['baseline']:.3f}")
    for name, figures in folder_report["cases"].items():
        line = f"folder    {name}: first paint {figures['paint_ms']:.1f} ms, peak RSS to it {figures['rss_mib']:.1f} MiB"
        if figures["against"]:
            line += (f"; against {figures['against']}, run by run: {figures['extra_ms']:+.2f} ms "
                     f"({figures['extra_cpu_ms']:+.2f} ms of processor time), {figures['extra_mib']:+.2f} MiB; "
                     f"goal: {folder_verdict(figures)}")
        print(line + f" (medians of {folder_report['runs']} runs, offscreen)")
    if menu_report is not None:
        print(f"context menu, first opening ({menu_report['setting']}): from the right button's press to the "
              f"menu's first paint {menu_report['from_request_ms']:.2f} ms (at most "
              f"{menu_report['max_from_request_ms']:.2f} ms), from just before xdotool was started "
              f"{menu_report['from_click_ms']:.2f} ms, peak RSS {menu_report['rss_growth_mib']:+.2f} MiB; goal "
              f"<= {GOAL_MENU_MS:g} ms: {'met' if menu_report['from_request_ms'] <= GOAL_MENU_MS else 'MISSED'} "
              f"(medians of {menu_report['runs']} starts)")
    windows_report = None
    if args.windows_build:
        windows_report = windows_startup(args.windows_build, args.runs)
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"platforms": report, "folder": folder_report, "context_menu": menu_report,
                       "windows": windows_report}, out, indent=1)


if __name__ == "__main__":
    try:
        main()
    except RuntimeError as error:
        sys.exit(f"startup.py: {error}")
