#!/bin/sh
# Builds the interpreter benchmark in release mode and prints per workload
# the VM and native times (medians), their ratio and the operations
# executed; then, where valgrind is installed, host instructions per executed
# operation measured with callgrind over the run of the interpreter
# (executeProgram) on a smaller problem.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELL_BENCH_BUILD:-$root/build-bench}
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j8 --target vm_bench; } >"$build/vm-bench-build.log" 2>&1; then
    cat "$build/vm-bench-build.log" >&2
    exit 1
fi

# Problem sizes for the callgrind runs.
callgrind_sizes="arith:500000 array:500 branch:10000 calls:20 callmix:50000 strings:2000"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

program="$build/bench/vm/vm_bench"
"$program"
if command -v valgrind >/dev/null 2>&1; then
    printf '%-8s %14s %16s %10s\n' workload operations "host instrs" "instrs/op"
    for entry in $callgrind_sizes; do
        name=${entry%%:*}
        size=${entry#*:}
        valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" \
            --toggle-collect='executeProgram(unsigned int)' \
            "$program" --workload "$name" --size "$size" --runs 1 --vm-only \
            >"$tmp/out" 2>/dev/null
        ops=$(sed -n 's/.* operations \([0-9]*\) .*/\1/p' "$tmp/out")
        instrs=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$tmp/cg")
        [ -n "$instrs" ] || instrs=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$tmp/cg")
        awk -v n="$name" -v o="$ops" -v i="$instrs" \
            'BEGIN { printf "%-8s %14d %16d %10.2f\n", n, o, i, i / o }'
    done
else
    echo "(valgrind not installed: no instruction counts)"
fi
