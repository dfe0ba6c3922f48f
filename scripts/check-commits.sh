#!/usr/bin/env bash
# Checks the commit messages since the rule was made: a subject of at most 72
# characters that says what, and, but for merges, a body that says why. Run by
# scripts/test.sh; a clone without that history (a shallow one) is passed over
# with a word, as there is nothing to check.
set -euo pipefail
# Characters are counted, not bytes: a subject may be Russian.
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
# The last commit before the rule: its own and older messages are as they are.
since=9001497e468f09f128e535ca9ad2fc6934bc7334
if ! git cat-file -e "$since^{commit}" 2>/dev/null; then
  echo "check-commits: $since is not in this clone's history; nothing checked"
  exit 0
fi
status=0
while read -r commit; do
  subject=$(git log -1 --format=%s "$commit")
  if [ "${#subject}" -gt 72 ]; then
    echo "check-commits: ${commit:0:7} has a subject of ${#subject} characters (at most 72): $subject"
    status=1
  fi
  parents=$(git log -1 --format=%p "$commit" | wc -w)
  body=$(git log -1 --format=%b "$commit" | grep -v '^\s*$' || true)
  if [ "$parents" -lt 2 ] && [ -z "$body" ]; then
    echo "check-commits: ${commit:0:7} has no body saying why: $subject"
    status=1
  fi
done < <(git rev-list "$since..HEAD")
[ "$status" -eq 0 ] && echo "check-commits: every commit since ${since:0:7} has a short subject and a body"
exit "$status"
