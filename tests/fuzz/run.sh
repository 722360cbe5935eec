#!/bin/sh
# run.sh [seconds]: fuzzes the payload's decoder with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), starting from the blocks in seeds/ (small programs packed by
# tools/pack-payload.py, a stored block, damaged ones). A developer's tool, not part of the test
# suite. Builds in build/fuzz; new inputs go to build/fuzz/corpus, crashes to build/fuzz/.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
out=$top/build/fuzz
lzma=${LZMA_SDK_DIR:-/usr/include/lzma}
mkdir -p "$out/corpus"
san="address,undefined -fno-sanitize-recover=all -g -O1"
clang -fsanitize=fuzzer-no-link,$san -c "$lzma/LzmaDec.c" -o "$out/LzmaDec.o"
clang++ -std=c++20 -fsanitize=fuzzer,$san -I"$top/installer" -I"$lzma" "$here/packed_fuzz.cpp" "$top/installer/engine/packed.cpp" \
  "$out/LzmaDec.o" -o "$out/packed_fuzz"
cd "$out"
./packed_fuzz -max_total_time="${1:-60}" -max_len=65536 -rss_limit_mb=1024 corpus "$here/seeds"
