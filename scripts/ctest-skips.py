#!/usr/bin/env python3
"""Lists the skipped tests of a CTest run with the reason each gave.

Usage: ctest-skips.py JUNIT_XML (the file of `ctest --output-junit`).
The reason is what GoogleTest printed between "Skipped" and "[  SKIPPED ]", or,
for a script that exits with the skip code, its lines that start with "skipped:".
A skip that gave no reason is listed as such: every skip must say why.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree


def reason_of(output: str) -> str:
    lines = output.splitlines()
    reasons = []
    inside = False
    for line in lines:
        if re.search(r": Skipped$", line):
            inside = True
        elif line.startswith("[  SKIPPED ]") or line.startswith("[       OK ]"):
            inside = False
        elif inside and line.strip():
            reasons.append(line.strip())
        elif line.startswith("skipped:"):
            reasons.append(line[len("skipped:"):].strip())
    return "; ".join(reasons) if reasons else "(no reason given)"


def main() -> int:
    cases = ElementTree.parse(sys.argv[1]).getroot().iter("testcase")
    skipped = [(case.get("name"), reason_of(case.findtext("system-out") or ""))
               for case in cases if case.find("skipped") is not None]
    if not skipped:
        print("No test was skipped.")
    else:
        print(f"Skipped tests and why ({len(skipped)}):")
        for name, reason in skipped:
            print(f"  {name}: {reason}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
