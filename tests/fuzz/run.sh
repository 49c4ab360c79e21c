#!/bin/sh
# Builds the fuzz targets with clang, coverage and the sanitizers in
# build-fuzz/, then runs each for a bounded time (seconds, default 60) from a
# copy of its seeds.  A crash leaves its input in build-fuzz/findings/.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_FLAGS="$flags" -DVELL_FUZZ=ON -DVELL_ALLEGRO=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j8 --target fuzz_restore
mkdir -p "$build/findings"
for target in restore; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  cp "$root/tests/fuzz/seeds/$target/"* "$corpus/"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/findings/$target-" "$corpus"
done
