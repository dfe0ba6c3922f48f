#!/usr/bin/env python3
"""Writes a sample history of a month of practice, for the screenshots of
"Итоги": siloma-history.sqlite in the folder given, with the program's schema
(version 1) and the same answers every time (a fixed seed), ending today.

Usage: scripts/sample-history.py FOLDER
"""
import random
import sqlite3
import sys
import time
from pathlib import Path

SCHEMA = """
CREATE TABLE answers(at INTEGER NOT NULL, kana TEXT NOT NULL, right INTEGER NOT NULL,
                     typed TEXT, ms INTEGER NOT NULL);
CREATE INDEX answers_by_kana ON answers(kana, at, right, ms);
CREATE INDEX answers_by_time ON answers(at, right);
CREATE TABLE starting_totals(kana TEXT PRIMARY KEY, shown INTEGER NOT NULL, right INTEGER NOT NULL,
                             missed INTEGER NOT NULL, last_missed INTEGER NOT NULL);
PRAGMA application_id = 1397312589;
PRAGMA user_version = 1;
"""

# Each kana drilled, with the share of its answers that are right: the
# look-alikes a beginner confuses are the weak ones.
KANA = {"あ": 1.0, "い": 0.9, "う": 0.95, "か": 0.9, "き": 0.85, "ぬ": 0.4, "ね": 0.55,
        "め": 0.7, "ソ": 0.35, "ン": 0.5, "シ": 0.7, "ツ": 0.75, "ア": 0.95, "カ": 0.9}


def main():
    folder = Path(sys.argv[1])
    rng = random.Random(5)
    # The last answer of each day an hour before now, that day: today's are in the past.
    latest = int(time.time()) - 3600
    rows = []
    for back in range(29, -1, -1):
        if back and rng.random() < 0.2:
            continue  # a day off
        day = (latest - back * 86400) * 1000
        for n in range(rng.randint(20, 90), 0, -1):
            kana = rng.choice(list(KANA))
            # Better as the month goes on.
            right = rng.random() < min(1.0, KANA[kana] + (29 - back) * 0.01)
            rows.append((day - n * 7000, kana, int(right), None, rng.randint(600, 4000)))
    db = sqlite3.connect(folder / "siloma-history.sqlite")
    db.executescript(SCHEMA)
    db.executemany("INSERT INTO answers VALUES (?, ?, ?, ?, ?)", rows)
    db.commit()
    db.close()


if __name__ == "__main__":
    main()
