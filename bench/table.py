#!/usr/bin/env python3
"""One table of every benchmark figure against its target.

Reads the JSON of engine_bench and ui_bench (Google Benchmark, medians of
repetitions) and of startup.py, and prints each figure with its target and
whether it is met, then start-up by phase. Engine figures have no target and are
printed for reference.
"""

import argparse
import json
import os

# The start-up goal and its verdict are startup.py's, which lies beside this file.
from startup import GOAL_EXTRA_MIB, GOAL_RATIO, breakdown_lines, goal_missed

PRESS_US = 100


def medians(path):
    """Google Benchmark JSON: run name -> (median real time, unit, counters)."""
    with open(path) as f:
        data = json.load(f)
    found = {}
    for bench in data["benchmarks"]:
        if bench.get("run_type") == "aggregate" and bench.get("aggregate_name") != "median":
            continue
        if bench.get("error_occurred"):
            found[bench["run_name"]] = None
            continue
        found[bench["run_name"]] = (bench["real_time"], bench["time_unit"])
    return found


UNIT_NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def in_unit(value, unit, wanted):
    return value * UNIT_NS[unit] / UNIT_NS[wanted]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", required=True)
    parser.add_argument("--ui", required=True)
    parser.add_argument("--startup", required=True)
    parser.add_argument("--command", default="bash bench/run-all.sh")
    parser.add_argument("--load-before", type=float, help="the one-minute load average before the run")
    args = parser.parse_args()

    rows = []  # (what, figure, target, result)

    def timed(what, figures, name, unit, limit):
        found = figures.get(name)
        if found is None:
            rows.append((what, "failed", f"< {limit:g} {unit}" if limit else "-", "ERROR"))
            return
        value = in_unit(*found, unit)
        precision = 0 if value >= 100 else (1 if value >= 10 else 2)
        figure = f"{value:.{precision}f} {unit}"
        if limit is None:
            rows.append((what, figure, "-", "-"))
        else:
            rows.append((what, figure, f"< {limit:g} {unit}", "met" if value < limit else "MISSED"))

    with open(args.startup) as f:
        startup_report = json.load(f)
    startup = startup_report["platforms"]
    for platform, s in startup.items():
        program, baseline = s["program"], s["baseline"]
        ratio = s["pair_ratio"]
        rows.append((f"start-up to first paint, {platform}: program / baseline, run by run",
                     f"{ratio:.3f} ({program['paint_ms']:.1f} / {baseline['paint_ms']:.1f} ms)",
                     f"<= {GOAL_RATIO}", "met" if ratio <= GOAL_RATIO else "MISSED"))
        rows.append((f"start-up to first paint, {platform}: ratio of the two medians",
                     f"{s['paint_ratio']:.3f}", "-", "-"))
        against = s.get("against_session")
        if against:
            rows.append((f"start-up to first paint, {platform}: against inside a session, run by run",
                         f"program {against['program']:.3f}, baseline {against['baseline']:.3f}", "-", "-"))
        rows.append((f"processor time to first paint, {platform}: program / baseline",
                     f"{s['cpu_ratio']:.3f} ({program['cpu_ms']:.1f} / {baseline['cpu_ms']:.1f} ms)", "-", "-"))
        extra = s["rss_extra_mib"]
        rows.append((f"peak resident memory, {platform}: program - baseline",
                     f"{extra:+.1f} MiB ({program['rss_mib']:.1f} / {baseline['rss_mib']:.1f})",
                     f"<= +{GOAL_EXTRA_MIB:g} MiB", "met" if extra <= GOAL_EXTRA_MIB else "MISSED"))
    folder = startup_report.get("folder") or {"cases": {}}
    for name, f in folder["cases"].items():
        if not f["against"]:
            continue
        goals = [(f["extra_ms"], f["goal_ms"], "ms"), (f["extra_mib"], f["goal_mib"], "MiB")]
        set_goals = [(value, goal, unit) for value, goal, unit in goals if goal is not None]
        rows.append((f"start-up, offscreen: {name}, against {f['against']}",
                     f"{f['extra_ms']:+.1f} ms, {f['extra_mib']:+.2f} MiB",
                     ", ".join(f"<= +{goal:g} {unit}" for _, goal, unit in set_goals) or "-",
                     ("met" if all(value <= goal for value, goal, _ in set_goals) else "MISSED") if set_goals else "-"))

    ui = medians(args.ui)
    orders = ["symbol first", "reading first", "together"]
    for order, label in enumerate(orders):
        timed(f"press of \"Дальше!\", {label}: handler to repainted surface", ui,
              f"BM_Press/order:{order}/repeats:10", "us", PRESS_US)
    timed("press of \"Дальше!\", every addition on (typed answers, missed cards again)", ui,
          "BM_PressWithAdditions/repeats:10", "us", PRESS_US)
    for katakana, label in enumerate(["hiragana", "katakana"]):
        timed(f"{label} table window shown, first time", ui,
              f"BM_ShowTableFirst/katakana:{katakana}/iterations:20/repeats:5/manual_time", "ms", 5)
        timed(f"{label} table window shown again", ui,
              f"BM_ShowTableAgain/katakana:{katakana}/repeats:5/manual_time", "ms", 5)
    timed("the context menu, first opened after start-up", ui,
          "BM_FirstContextMenu/iterations:20/repeats:5/manual_time", "ms", 20)
    timed("help window opened and closed, 100 KB text", ui, "BM_HelpWindow/repeats:5/manual_time", "ms", 20)
    timed("\"Итоги\" shown over a year of answers (142 kana, 30 days), the window alone", ui,
          "BM_TotalsWindow/repeats:5/manual_time", "ms", 100)
    timed("table pictures prepared after the first paint", ui,
          "BM_TablePicturesAfterFirstPaint/iterations:10/repeats:3/manual_time", "ms", None)

    engine = medians(args.engine)
    for name, found in engine.items():
        unit = "us" if found is not None and in_unit(*found, "ns") >= 10000 else "ns"
        timed(f"engine {name.replace('/repeats:10', '')}", engine, name, unit, None)

    width = max(len(r[0]) for r in rows)
    widths = [width] + [max(len(r[i]) for r in rows + [("", "figure", "target", "result")]) for i in (1, 2, 3)]
    header = ("measure", "figure", "target", "result")
    line = "  ".join(h.ljust(w) for h, w in zip(header, widths))
    print(line)
    print("-" * len(line))
    for row in rows:
        print("  ".join(cell.ljust(w) for cell, w in zip(row, widths)))
    for platform, figures in startup.items():
        print(f"\nStart-up by phase, {platform} (medians; time and processor time since the previous "
              "trace point, growth of the peak resident memory):")
        for line in breakdown_lines(figures):
            print(line)
    missed = [f"{platform} ({'; '.join(why)})" for platform, figures in startup.items()
              for why in [goal_missed(figures)] if why]
    goal = f"start-up at most {GOAL_RATIO} times the bare dialog's and at most +{GOAL_EXTRA_MIB:g} MiB"
    print(f"\nStart-up goal ({goal}): " + ("met on " + " and ".join(startup) if not missed
                                            else "MISSED on " + ", ".join(missed)))
    runs = next(iter(startup.values()))["runs"] if startup else 0
    load = "" if args.load_before is None else f", load average {args.load_before:.2f} before the run"
    print(f"\nMedians; start-up over {runs} alternating runs of each program, its ratios from this one run; "
          f"{os.cpu_count()} CPUs{load}.\nPrinted by: {args.command}")


if __name__ == "__main__":
    main()
