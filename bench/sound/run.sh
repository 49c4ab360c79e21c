#!/bin/bash
# vell-allegro playing hostile sound resources, each case on a virtual X
# server of its own with ALSA's null device taking the sound (a sound
# device exists, as on a player's machine):
#   many_channels:    150 channels play one 16 MB AIFF sample, looping;
#   no_channels:      one channel plays a 112-byte XM module with no channels;
#   module_30:        30 channels play the tests' small module, looping;
#   large_module_30:  30 channels play one 2,640-byte XM module that libxmp
#                     expands to 34 MB, looping;
#   large_module_100: the same on 100 channels;
#   large_modules_30: 30 channels each play a resource of their own, each a
#                     copy of that module.
# The program runs for SETTLE seconds, is sent SIGTERM (what the window's
# close button does) and is given 5 more seconds to end before SIGKILL.
# Per case: wall time, CPU time, peak memory (/usr/bin/time -v), the CPU
# time of the program's main thread until SIGTERM (the story and the
# loading of its sounds, while the window answers nothing; the music is
# mixed mostly on other threads) and how it ended (its exit status, or the
# signal that ended it).
#
#   bench/sound/run.sh [--settle SECONDS] [--case "CASE..."]
#
# Uses the tree in build/ (VELL_BENCH_BUILD overrides it), configured
# already with the graphical build; builds vell-allegro and the bench's
# Blorb files there first.  VELL_BENCH_PROGRAM runs another vell-allegro
# (an older tree's, say) on those Blorb files.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELL_BENCH_BUILD:-$root/build}
settle=5
all_cases="many_channels no_channels module_30 large_module_30 large_module_100 large_modules_30"
cases=$all_cases

# --measure NAME BLORB SETTLE PROGRAM: the part that runs inside xvfb-run.
if [ "${1:-}" = --measure ]; then
    name=$2 blorb=$3 settle=$4 program=$5
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work"
    unset GLKCFG GLKDIR GLKFONT COMSPEC
    ALSA_CONFIG_PATH=$root/tests/drivers/allegro/alsa_null.conf \
        /usr/bin/time -v -o "$work/time" "$program" "$blorb" </dev/null >"$work/stdout" 2>"$work/stderr" &
    timer=$!
    sleep "$settle"
    pid=$(pgrep -P "$timer" | head -n 1 || true)
    ended=itself
    main=?
    if [ -n "$pid" ]; then
        # utime and stime, fields 14 and 15 of the thread's stat (the name
        # in field 2 may hold spaces: count from after it).
        stat=$(cat "/proc/$pid/task/$pid/stat" 2>/dev/null || true)
        [ -n "$stat" ] && main=$(echo "${stat##*) }" |
            awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($12 + $13) / hz }')
        kill -TERM "$pid"
        ended=SIGTERM
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$pid" 2>/dev/null; then
            kill -KILL "$pid"
            ended="SIGKILL (SIGTERM did not end it)"
        fi
    fi
    wait "$timer" || true
    field() { sed -n "s/^[[:space:]]*$1: //p" "$work/time"; }
    status=$(field "Exit status")
    signal=$(sed -n 's/^Command terminated by signal //p' "$work/time")
    printf '%-16s wall %s  user %ss  sys %ss  main thread %ss  peak %s KB  exit status %s%s  ended by %s\n' \
        "$name" "$(field 'Elapsed (wall clock) time (h:mm:ss or m:ss)')" "$(field 'User time (seconds)')" \
        "$(field 'System time (seconds)')" "$main" "$(field 'Maximum resident set size (kbytes)')" "$status" \
        "${signal:+ (signal $signal)}" "$ended"
    exit 0
fi

while [ $# -gt 0 ]; do
    case $1 in
    --settle) settle=$2; shift 2 ;;
    --case) cases=$2; shift 2 ;;
    *) echo "usage: $0 [--settle SECONDS] [--case \"CASE...\"] (cases: $all_cases)" >&2; exit 2 ;;
    esac
done

cmake --build "$build" -j4 --target bench_sound >/dev/null
for name in $cases; do
    xvfb-run -a "$0" --measure "$name" "$build/bench/sound/sound_$name.gblorb" "$settle" \
        "${VELL_BENCH_PROGRAM:-$build/programs/vell-allegro}"
done
