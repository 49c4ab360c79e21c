#!/bin/sh
# Builds the fuzz targets with clang, coverage and the sanitizers in
# build-fuzz/, then runs each for a bounded time (seconds, default 60) from
# its seeds: the files in seeds/<target>/, the generated ones and, for the
# story target, the compiled test stories.  A crash, hang or leak leaves its
# input in build-fuzz/findings/ and makes the script fail.
#
#   run.sh [SECONDS] [--repeatable]
# --repeatable (what CI uses) fixes the random seed and the number of runs
# of each target, so a run explores the same inputs every time: it checks
# that nothing found before has come back, while open-ended runs look for
# new findings.
set -eu
seconds=${1:-60}
repeatable=${2:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1 -DVELL_FUZZ"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_FLAGS="$flags" -DVELL_FUZZ=ON -DVELL_ALLEGRO=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
targets="story blorb restore png jpeg sound settings font"
cmake --build "$build" -j8 --target fuzz_make_seeds fuzz_make_picture_seeds fuzz_make_sound_seeds \
  fuzz_make_font_seeds vell_font_datafile $(for t in $targets; do echo "fuzz_$t"; done) >/dev/null

rm -rf "$build/corpus" "$build/findings"
mkdir -p "$build/findings"
for t in $targets; do mkdir -p "$build/corpus/$t"; done
mkdir -p "$build/watchdog"
"$build/tests/fuzz/fuzz_make_seeds" "$build/corpus/story" "$build/corpus/blorb" "$build/watchdog"
"$build/tests/fuzz/fuzz_make_picture_seeds" "$build/corpus/png" "$build/corpus/jpeg"
"$build/tests/fuzz/fuzz_make_sound_seeds" "$build/corpus/sound"
"$build/tests/fuzz/fuzz_make_font_seeds" "$build/corpus/font" "$build/tests/fuzz/font/font.dat"
cp "$build"/tests/stories/*.ulx "$build/corpus/story/"
for t in $targets; do
  if [ -d "$root/tests/fuzz/seeds/$t" ]; then cp "$root/tests/fuzz/seeds/$t/"* "$build/corpus/$t/"; fi
done

# A story run ended by a fatal error or the watchdog is abandoned where it
# stood, so what it held is not a leak: the story target skips leak checks.
options() {
  if [ "$1" = story ]; then echo "-detect_leaks=0"; fi
  if [ "$repeatable" = --repeatable ]; then
    case $1 in
    story) echo "-seed=1 -runs=30000" ;;
    blorb) echo "-seed=1 -runs=2000000" ;;
    restore) echo "-seed=1 -runs=1000000" ;;
    png) echo "-seed=1 -runs=30000" ;;
    jpeg) echo "-seed=1 -runs=8000" ;;
    sound) echo "-seed=1 -runs=150000" ;;
    settings) echo "-seed=1 -runs=40000" ;;
    font) echo "-seed=1 -runs=100000" ;;
    esac
  fi
}

status=0
# Stories that never end by themselves, and the inputs of earlier findings.
echo "== fuzz_story: stories that never end by themselves, earlier findings"
"$build/tests/fuzz/fuzz_story" -detect_leaks=0 -timeout=10 "$build"/watchdog/* \
  "$root"/tests/fuzz/regressions/story/* \
  >"$build/watchdog.log" 2>&1 || { status=1; tail -20 "$build/watchdog.log"; }
for t in $targets; do
  echo "== fuzz_$t: $seconds s"
  # shellcheck disable=SC2046
  "$build/tests/fuzz/fuzz_$t" $(options "$t") -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" \
    >"$build/fuzz_$t.log" 2>&1 || status=1
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)" \
    "$build/fuzz_$t.log" || true
done
ls "$build/findings"
exit $status
