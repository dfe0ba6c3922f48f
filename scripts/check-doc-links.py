#!/usr/bin/env python3
"""Checks the links of the README and of docs/, fuzz/ and tools/: every
relative link or picture `](path)` or `](path#anchor)` names a file that
exists, an
anchor names a heading of that file, and every picture docs/*.png is shown
by at least one of these pages. Run by hand from anywhere:
    python3 scripts/check-doc-links.py
Prints each fault and exits with 1 if there is one."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
pages = [root / "README.md", *sorted((root / "docs").glob("*.md")),
         root / "fuzz" / "README.md", root / "tools" / "README.md"]
may_be_missing = set()
link = re.compile(r"\]\(([^()\s]+)\)")
fence = re.compile(r"^\s*```")


def anchors(page):
    """GitHub's anchors of a page's headings: lower case, punctuation but
    hyphens dropped, spaces made hyphens."""
    names, in_code = set(), False
    for line in page.read_text(encoding="utf-8").splitlines():
        if fence.match(line):
            in_code = not in_code
        elif not in_code and line.startswith("#"):
            text = line.lstrip("#").strip().lower()
            names.add(re.sub(r"[^\w\- ]", "", text).replace(" ", "-"))
    return names


faults, shown = [], set()
for page in pages:
    if not page.exists():
        faults.append(f"{page.relative_to(root)}: missing")
        continue
    in_code = False
    for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), 1):
        if fence.match(line):
            in_code = not in_code
        if in_code:
            continue
        for target in link.findall(line):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            file = (page.parent / path).resolve() if path else page
            where = f"{page.relative_to(root)}:{number}: {target}"
            if not file.exists():
                if file not in may_be_missing:
                    faults.append(f"{where}: no such file")
                continue
            shown.add(file)
            if anchor and file.suffix == ".md" and anchor not in anchors(file):
                faults.append(f"{where}: no such heading")

for picture in sorted((root / "docs").glob("*.png")):
    if picture not in shown:
        faults.append(f"{picture.relative_to(root)}: shown by no page")

print("\n".join(faults) if faults else
      f"links: {len(pages)} pages, every link resolves and every docs/*.png is shown")
sys.exit(1 if faults else 0)
