#!/bin/sh
# The program's own code and resources stay within the size budget: the setup file's size minus
# the packed application it carries (what the build packed: gen/payload/payload.bin). The budget
# is one number, ORVIK_SIZE_BUDGET_KIB in cmake/win64.cmake.
# usage: check_size.sh <program.exe> <packed payload block> <budget in KiB>
set -eu
file=$(stat -c %s "$1")
block=$(stat -c %s "$2")
own=$((file - block))
budget=$(($3 * 1024))
echo "program $file bytes, packed payload $block bytes: own code and resources $own bytes ($(( (own * 10 + 512) / 1024 / 10 )).$(( (own * 10 + 512) / 1024 % 10 )) KiB), budget $budget bytes ($3 KiB)"
if [ "$own" -gt "$budget" ]; then
  echo "over the budget by $((own - budget)) bytes: make room, or raise ORVIK_SIZE_BUDGET_KIB and say what costs what"
  exit 1
fi
