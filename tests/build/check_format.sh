#!/bin/sh
# The C++ sources follow .clang-format: lists every file whose layout differs and fails.
# Fix with: tools/dev format
# usage: check_format.sh <repository root>
set -eu
cd "$1"
command -v clang-format >/dev/null || { echo "clang-format not found"; exit 1; }
# One clang-format for all files (one a file cost most of the host suite's time); it names each
# place that differs as "<file>:<line>:<column>: error: ...".
out=$(find installer sample-app bench tests \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.c' \) -print0 |
      sort -z | xargs -0 clang-format --dry-run --Werror 2>&1) && { echo "every source file is formatted"; exit 0; }
files=$(printf '%s\n' "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
[ -n "$files" ] || { printf '%s\n' "$out"; exit 1; }   # a failure that names no file: say what it said
printf '%s\n' "$files" | sed 's/^/not formatted: /'
exit 1
