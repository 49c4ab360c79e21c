#!/bin/bash
# vell-classic run in a terminal: tmux, an 80x25 pane, TERM=tmux-256color.
#   vell_classic_e2e.sh PROGRAM CASE
# Cases: nostory, version, missing, small, help (help runs without tmux).
# Exits 77 (skipped) when tmux or the terminal description is missing.
set -u
program=$1
case_name=$2
source "$(dirname "$0")/e2e_terminal.sh"

fail() {
    echo "FAIL ($case_name): $*"
    [ -n "${screen:-}" ] && printf '%s\n--- pane ---\n%s\n------------\n' "" "$screen"
    exit 1
}

if [ "$case_name" = help ]; then
    # The whole text, as the options test expects it: called as
    # ./vell-classic under the C locale, which leaves Latin-1 off.
    golden="$(cd "$(dirname "$0")" && pwd)/common/usage_classic.txt"
    out=$(cd "$(dirname "$program")" && LC_ALL=C LANG=C "./$(basename "$program")" -help)
    status=$?
    [ $status -eq 1 ] || fail "status $status"
    [ "$out" = "$(cat "$golden")" ] || fail "usage text: $out"
    exit 0
fi

require_terminal

case $case_name in
nostory) args=() ;;
version) args=(-version) ;;
missing) args=("$work/missing.ulx") ;;
small) printf '0123456789' >"$work/small.ulx"; args=("$work/small.ulx") ;;
*) fail "unknown case" ;;
esac

start_pane

# The run goes in a script so that the typed line stays short and unwrapped.
{
    echo 'S=$(stty -g)'
    printf '%q' "$program"
    for a in "${args[@]}"; do printf ' %q' "$a"; done
    echo
    echo 'echo "[status $?]"'
    echo '[ "$(stty -g)" = "$S" ] && echo TTY-SAME || echo TTY-CHANGED'
} >"$work/run.sh"
tmux -L "$socket" send-keys -t e2e -l "bash $work/run.sh"
tmux -L "$socket" send-keys -t e2e Enter

# Poll the pane until the run has ended (answering the exit prompt once).
screen=""
answered=0
for _ in $(seq 1 150); do
    sleep 0.1
    screen=$(tmux -L "$socket" capture-pane -p -t e2e)
    case $screen in *TTY-SAME*|*TTY-CHANGED*) break ;; esac
    if [ $answered -eq 0 ] && [[ $screen == *"Hit any key to exit."* ]]; then
        tmux -L "$socket" send-keys -t e2e Space
        answered=1
    fi
done

[[ $screen == *TTY-* ]] || fail "the run did not end within 15 s"
[[ $screen == *TTY-SAME* ]] || fail "terminal modes not restored"

expect_after_run() {  # text that must appear between the command line and the status
    local output=${screen#*run.sh}   # past the typed line
    output=${output%%"[status "*}
    [[ $output == *"$1"* ]] || fail "missing: $1"
}

case $case_name in
nostory)
    [ $answered -eq 1 ] || fail "no \"Hit any key to exit.\" prompt"
    expect_after_run "usage: vell gamefile.ulx"
    [[ $screen == *"[status 0]"* ]] || fail "status not 0" ;;
version)
    expect_after_run "Vantrel classic, library version 0.19.1, GLK 0.6.1"
    expect_after_run "(No Sound)"
    [[ $screen == *"[status 1]"* ]] || fail "status not 1" ;;
missing)
    expect_after_run "*** fatal error: could not open game file ***"
    [[ $screen == *"[status 1]"* ]] || fail "status not 1" ;;
small)
    expect_after_run "*** fatal error: This file is too small to be a valid glulx gamefile ***"
    [[ $screen == *"[status 1]"* ]] || fail "status not 1" ;;
esac
echo "ok ($case_name)"
