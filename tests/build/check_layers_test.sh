#!/bin/sh
# The layer check itself, on copies of a small tree that passes it (layers_fixture): with a
# violation of each kind planted, alone and all at once, it fails and lists every one.
# usage: check_layers_test.sh <repository root> <scratch folder>
set -eu
check=$1/tests/build/check_layers.sh fixture=$1/tests/build/layers_fixture work=$2
bad=0

# Each case: the planted file | its line | what the check's output must hold (| separates).
cases='platform/platform.hpp|#include <engine/engine.hpp>|platform/platform.hpp:2: #include <engine/engine.hpp>|points up: platform includes engine
engine/names.h|#include "wizard/wizard.hpp"|engine/names.h:1: #include "wizard/wizard.hpp"|cycle: engine wizard
render/deep/nested/paint.cpp|#  include "main/res/ids.h"|points up: render includes main|render/deep/nested/paint.cpp:1: #  include "main/res/ids.h"
render/side.cpp|#include <removal/plan.hpp>|points sideways: render includes removal|render/side.cpp:1: #include <removal/plan.hpp>
state/up.cpp|#include "../wizard/wizard.hpp"|state/up.cpp:1: #include "../wizard/wizard.hpp"
extra/extra.cpp|#include "platform/platform.hpp"|no layer for folder: extra'

fresh() { rm -rf "$work"; mkdir -p "$work"; cp -R "$fixture" "$work/tree"; }
plant() { mkdir -p "$(dirname "$work/tree/$1")"; printf '%s\n' "$2" >> "$work/tree/$1"; }
# expect <pass|fail> <label> <lines, each a part of some line of the check's output>
expect() {
  out=$(sh "$check" "$work/tree" 2>&1) && got=pass || got=fail
  missing=$(printf '%s\n' "$3" | while IFS= read -r want; do
    [ -z "$want" ] || printf '%s\n' "$out" | grep -qF -- "$want" || printf '%s\n' "$want"; done)
  if [ "$got" != "$1" ] || [ -n "$missing" ]; then
    printf '%s: wanted the check to %s, it did %s%s\n%s\n' "$2" "$1" "$got" \
      "${missing:+; missing lines:
$missing}" "--- its output:
$out"
    bad=1
  fi
}

fresh
expect pass "the clean tree" "  main -> wizard
  wizard -> engine removal render
topological order: main wizard render removal state engine platform"

all=""
while IFS='|' read -r file line want; do
  fresh
  plant "$file" "$line"
  want=$(printf '%s\n' "$want" | tr '|' '\n')
  expect fail "$file" "$want"
  all="$all$want
"
done <<EOF
$cases
EOF

# Everything at once: one run lists all of it.
fresh
while IFS='|' read -r file line _; do plant "$file" "$line"; done <<EOF
$cases
EOF
expect fail "all planted at once" "$all"

rm -rf "$work"
[ $bad -eq 0 ] && echo "the layer check finds and lists every planted violation"
exit $bad
