# Shared by the tests that read the learner's history back from the program's
# log, siloma-history.sqlite (on Linux, and the file that siloma.exe writes under
# Wine): sourced after lib.sh, for fail and $work. The log is read with python3's
# sqlite3 module from a copy taken with its write-ahead log, so that the file is
# left exactly as the program left it: a log that a killed program left behind is
# the next run's to take up, not this reader's.
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
python3 -c 'import sqlite3' 2>/dev/null || { echo "skipped: python3 has no sqlite3 module"; exit 77; }

# read_log FILE: one line a row of answers, oldest first (in the order stored):
# "KANA RIGHT TYPED", TYPED "-" when the learner graded himself (NULL); then a
# last line "integrity: ..." with what PRAGMA integrity_check says ("ok").
read_log() {
  local copy="$work/log-copy" part
  rm -rf "$copy"
  mkdir "$copy"
  for part in "" -wal; do
    [ ! -e "$1$part" ] || cp "$1$part" "$copy/log.sqlite$part"
  done
  python3 - "$copy/log.sqlite" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for kana, right, typed in db.execute("SELECT kana, right, typed FROM answers ORDER BY rowid"):
    print(kana, right, "-" if typed is None else typed)
print("integrity:", "; ".join(row[0] for row in db.execute("PRAGMA integrity_check")))
EOF
}

# expect_log WHAT FILE LINE...: the log FILE is whole and holds exactly these
# answers in this order, each LINE "KANA RIGHT TYPED" as read_log prints them.
expect_log() {
  local what=$1 file=$2 got want
  shift 2
  [ -f "$file" ] || fail "$what: no $(basename "$file"): $(ls -A "$(dirname "$file")" | tr '\n' ' ')"
  got=$(read_log "$file") || fail "$what: the log cannot be read (python3 said why above)"
  want=$(printf '%s\n' "$@" "integrity: ok")
  [ "$got" = "$want" ] || fail "$what: the log holds
$got
and not
$want"
}

# expect_times WHAT FILE SINCE: every answer of the log FILE was judged between
# SINCE and now (milliseconds since 1970 UTC, as "at" counts them), in the order
# stored, each "ms" from its card's first face no longer than since SINCE.
expect_times() {
  local what=$1 file=$2 since=$3 now got copy="$work/log-copy"
  now=$(date +%s%3N)
  read_log "$file" >/dev/null || fail "$what: the log cannot be read (python3 said why above)"
  got=$(python3 - "$copy/log.sqlite" "$since" "$now" <<'PY'
import sqlite3, sys
since, now = int(sys.argv[2]), int(sys.argv[3])
last = since
for rowid, at, ms in sqlite3.connect(sys.argv[1]).execute("SELECT rowid, at, ms FROM answers ORDER BY rowid"):
    if not last <= at <= now:
        print("answer %d at %d, not between %d and %d" % (rowid, at, last, now))
    if not 0 <= ms <= at - since:
        print("answer %d took %d ms, judged %d ms after the test began" % (rowid, ms, at - since))
    last = max(last, at)
PY
) || fail "$what: the log's times cannot be read"
  [ -z "$got" ] || fail "$what: $got"
}
