#!/bin/bash
# The CPU vell-allegro takes while a story waits for a line: once with
# nothing playing (idle_quiet) and once with a module looping (idle_music).
# Each case runs on a virtual X server of its own, with ALSA's null device
# taking the sound; after a settling time the CPU time of the process and of
# each of its threads is read over a span, and the program is ended with
# SIGTERM.
#
#   bench/idle/run.sh [--settle SECONDS] [--span SECONDS] [--case quiet|music]
#
# Uses the tree in build/ (VELL_BENCH_BUILD overrides it), configured
# already; builds vell-allegro and the bench's Blorb files there first.
# VELL_BENCH_ALSA_CONFIG names another ALSA configuration (for instance
# tests/drivers/allegro/alsa_no_device.conf, to see the cost without sound).
# Two figures per line: from utime+stime (clock ticks, so a step of
# 100/(span*ticks per second) percent) and from the scheduler's run time in
# nanoseconds (/proc/.../schedstat), where the kernel keeps it; then how
# many times a second the thread was put on a processor (its wake-ups,
# near enough, for a thread that sleeps between them).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELL_BENCH_BUILD:-$root/build}
settle=5
span=10
cases="quiet music"

# --measure NAME BLORB SETTLE SPAN PROGRAM: the part that runs inside
# xvfb-run.
if [ "${1:-}" = --measure ]; then
    name=$2 blorb=$3 settle=$4 span=$5 program=$6
    ticks=$(getconf CLK_TCK)

    # utime+stime of a stat file, in clock ticks.
    stat_ticks() {
        local stat
        stat=$(cat "$1" 2>/dev/null) || return 1
        set -- ${stat##*) }
        echo $((${12} + ${13}))
    }

    # "TID TICKS NANOSECONDS SLICES" for each thread, then for the process
    # (TID "all"): its ticks count threads that have ended, its run time and
    # its slices (times it was put on a processor) are sums over the threads
    # alive now (the process's own schedstat is its main thread's).
    snapshot() {
        local pid=$1 task ticks run slices run_sum=0 slice_sum=0
        for task in /proc/$pid/task/*; do
            ticks=$(stat_ticks "$task/stat") || continue
            run=- slices=-
            [ -r "$task/schedstat" ] && read -r run _ slices <"$task/schedstat"
            if [ "$run" = - ] || [ "$run_sum" = - ]; then
                run_sum=- slice_sum=-
            else
                run_sum=$((run_sum + run)) slice_sum=$((slice_sum + slices))
            fi
            echo "${task##*/} $ticks $run $slices"
        done
        echo "all $(stat_ticks /proc/$pid/stat) $run_sum $slice_sum"
    }

    # One line per entry of the second snapshot; a thread that started
    # during the span counts from zero.
    report() {
        local pid=$1 label=$2 before=$3 after=$4 nanoseconds=$5
        awk -v pid="$pid" -v label="$label" -v span_ns="$nanoseconds" -v hz="$ticks" -v name="$name" '
            NR == FNR { ticks0[$1] = $2; run0[$1] = $3; slices0[$1] = $4; next }
            {
                seconds = span_ns / 1e9
                t = ($2 - ticks0[$1]) / hz / seconds * 100
                known = $3 != "-" && run0[$1] != "-"
                r = known ? sprintf("%.2f", ($3 - run0[$1]) / span_ns * 100) : "-"
                s = known ? sprintf("%.0f", ($4 - slices0[$1]) / seconds) : "-"
                who = $1 == "all" ? label " (all)" : ($1 == pid ? label " main" : label " thread")
                tid = $1 == "all" ? pid : $1
                printf "%-6s %-20s %8s %12.2f %12s %10s\n", name, who, tid, t, r, s
            }' "$before" "$after"
    }

    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work"
    unset GLKCFG GLKDIR GLKFONT COMSPEC
    ALSA_CONFIG_PATH=${VELL_BENCH_ALSA_CONFIG:-$root/tests/drivers/allegro/alsa_null.conf} "$program" "$blorb" \
        </dev/null >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    # xvfb-run is this script's parent and the X server is its child.
    xserver=$(pgrep -P "$PPID" -x Xvfb | head -n 1 || true)
    sleep "$settle"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "$name: vell-allegro ended before the measurement" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    snapshot "$pid" >"$work/before"
    [ -n "$xserver" ] && snapshot "$xserver" | grep '^all' >"$work/xbefore"
    start=$(date +%s%N)
    sleep "$span"
    snapshot "$pid" >"$work/after"
    [ -n "$xserver" ] && snapshot "$xserver" | grep '^all' >"$work/xafter"
    elapsed=$(($(date +%s%N) - start))
    report "$pid" vell-allegro "$work/before" "$work/after" "$elapsed"
    [ -n "$xserver" ] && report "$xserver" Xvfb "$work/xbefore" "$work/xafter" "$elapsed"
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    if [ "$status" != 0 ]; then
        echo "$name: vell-allegro ended with status $status after SIGTERM" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    exit 0
fi

while [ $# -gt 0 ]; do
    case $1 in
    --settle) settle=$2; shift 2 ;;
    --span) span=$2; shift 2 ;;
    --case) cases=$2; shift 2 ;;
    *) echo "usage: $0 [--settle SECONDS] [--span SECONDS] [--case quiet|music]" >&2; exit 2 ;;
    esac
done

if ! cmake --build "$build" -j4 --target bench_idle >"$build/idle-bench-build.log" 2>&1; then
    cat "$build/idle-bench-build.log" >&2
    exit 1
fi
program=$build/programs/vell-allegro
echo "settle ${settle} s, span ${span} s; CPU as percent of one core; load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-6s %-20s %8s %12s %12s %10s\n" case who tid "utime+stime" "run time" "runs/s"
for name in $cases; do
    blorb=$build/bench/idle/idle_$name.gblorb
    # xvfb-run -a takes the first free display from its starting point; two
    # runs starting together can still collide, so a failed start is tried
    # again from another number.
    for attempt in 1 2 3 4 5; do
        errors=$(mktemp)
        status=0
        xvfb-run -a -n $((200 + RANDOM % 700)) "$0" --measure "$name" "$blorb" "$settle" "$span" "$program" \
            2>"$errors" || status=$?
        if ! grep -q "Xvfb failed to start" "$errors"; then
            cat "$errors" >&2
            rm -f "$errors"
            [ "$status" = 0 ] || exit "$status"
            break
        fi
        rm -f "$errors"
        if [ "$attempt" = 5 ]; then
            echo "$name: no virtual X server would start" >&2
            exit 1
        fi
        sleep "$attempt"
    done
done
