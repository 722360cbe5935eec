#!/bin/sh
# The layer check itself, on copies of a small tree that passes it (layers_fixture): with a
# violation of each kind planted, alone and all at once, it fails and lists every one.
# usage: check_layers_test.sh <repository root> <scratch folder>
set -eu
check=$1/tests/build/check_layers.sh fixture=$1/tests/build/layers_fixture work=$2
bad=0

# Each case: the planted file | its line | what the check's output must hold (| separates).
cases='platform/platform.hpp|#include <engine/product/words.hpp>|platform/platform.hpp:2: #include <engine/product/words.hpp>|points up: platform includes engine/product
engine/places/names.h|#include "wizard/wizard.hpp"|engine/places/names.h:1: #include "wizard/wizard.hpp"|cycle: engine/places wizard
engine/product/up.hpp|#include "engine/places/places.hpp"|points up: engine/product includes engine/places|engine/product/up.hpp:1: #include "engine/places/places.hpp"
engine/loose.hpp|#include "platform/platform.hpp"|no layer for file: engine/loose.hpp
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
  wizard -> engine/places removal render
  engine/places -> engine/product
topological order: main wizard render removal engine/places state engine/product platform"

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
