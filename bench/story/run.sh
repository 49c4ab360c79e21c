#!/bin/sh
# Builds the story benchmark in release mode and prints the whole-run CPU
# times of the VM and of the C twin from one interleaved run, their ratio,
# the threaded operations of one VM run and the time per operation; then,
# where valgrind is installed, host instructions per executed operation
# (callgrind over executeProgram, a few rounds).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELL_BENCH_BUILD:-$root/build-bench}
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j8 --target bench_story; } >"$build/story-bench-build.log" 2>&1; then
    cat "$build/story-bench-build.log" >&2
    exit 1
fi
program="$build/bench/story/bench_story"
"$program" "$@"
if command -v valgrind >/dev/null 2>&1; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" \
        --toggle-collect='executeProgram(unsigned int)' \
        "$program" --rounds 5 --runs 1 --vm-only >"$tmp/out" 2>/dev/null
    ops=$(sed -n 's/.* operations \([0-9]*\) .*/\1/p' "$tmp/out")
    instrs=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$tmp/cg")
    [ -n "$instrs" ] || instrs=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$tmp/cg")
    awk -v o="$ops" -v i="$instrs" \
        'BEGIN { printf "%-8s %14s %16s %10s\nstory    %14d %16d %10.2f\n", "workload", "operations", "host instrs", "instrs/op", o, i, i / o }'
else
    echo "(valgrind not installed: no instruction counts)"
fi
