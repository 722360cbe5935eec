#!/bin/sh
# The C++ sources follow .clang-format: lists every file whose layout differs and fails.
# Fix with: tools/dev format
# usage: check_format.sh <repository root>
set -eu
cd "$1"
command -v clang-format >/dev/null || { echo "clang-format not found"; exit 1; }
bad=0
for f in $(find installer sample-app bench tests -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.c' | sort); do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || { echo "not formatted: $f"; bad=1; }
done
[ $bad -eq 0 ] && echo "every source file is formatted"
exit $bad
