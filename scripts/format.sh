#!/usr/bin/env bash
# Formats in place, with the project's .clang-format, every C++ file that
# scripts/check-format.sh checks: the same files and the same clang-format (14,
# or the one named in $CLANG_FORMAT). Runs from any folder.
set -euo pipefail
exec "$(dirname "$0")/check-format.sh" --fix
