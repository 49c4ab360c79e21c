#!/bin/bash
# vell-classic playing tests/stories/input_echo.ulx in a terminal: tmux, an
# 80x25 pane, TERM=tmux-256color.  The story answers each line with
# "GOT n <line>" (n counting the lines), so real keys can be checked against
# what the editor delivered.
#   e2e_input.sh PROGRAM STORY CASE
# Cases: editor, history, key, pager, refresh, shell, exit, exit_pages,
# sigterm, sighup, idle, idle_timer; latin, latin_option, latin_settings,
# byte_locale (the character set: typed and shown Latin-1 under UTF-8 and
# with -latin no or LATIN1 OFF, and input under a locale that is not UTF-8);
# links (the link chooser on Shift-Tab and Ctrl-Tab).  Every case ends by typing "quit", answering "Hit any
# key to exit." and checking the exit status and the terminal modes; the
# signal cases end by the signal instead (status 0, terminal restored).
# Exits 77 (skipped) when tmux or the terminal description is missing.
set -u
program=$(realpath "$1")
story=$(realpath "$2")
case_name=$3
source "$(dirname "$0")/e2e_terminal.sh"

screen=""
fail() {
    echo "FAIL ($case_name): $*"
    screen=$(pane)
    printf -- '--- pane ---\n%s\n------------\n' "$screen"
    exit 1
}

require_terminal

pane() { tmux -L "$socket" capture-pane -p -t e2e; }
send_text() { tmux -L "$socket" send-keys -t e2e -l "$1"; }
send_keys() { tmux -L "$socket" send-keys -t e2e "$@"; }
type_line() {
    [ -n "$1" ] && send_text "$1"
    send_keys Enter
    lines_typed=$((lines_typed + 1))
}

# Polls the pane (every 0.1 s, up to $2 seconds, default 10) until it
# shows the text.
wait_for() {
    local tries=$(( ${2:-10} * 10 ))
    for _ in $(seq 1 $tries); do
        screen=$(pane)
        [[ $screen == *"$1"* ]] && return 0
        sleep 0.1
    done
    fail "waited for: $1"
}

wait_gone() {
    for _ in $(seq 1 100); do
        screen=$(pane)
        [[ $screen != *"$1"* ]] && return 0
        sleep 0.1
    done
    fail "still shown: $1"
}

# Types a command whose answer is longer than a screen, and waits for the
# pager: the first page starts right after the command.
first_page() {
    type_line "$1"
    wait_for "[MORE"
    [[ $screen == *"GOT 1 <$1>"* ]] || fail "the first page does not start after the command"
}

# Presses a key (the send_text or send_keys call given) and waits until the
# pane changes: the pager went on.
next_page() {
    local before=$screen
    "$@"
    for _ in $(seq 1 50); do
        screen=$(pane)
        [ "$screen" != "$before" ] && return 0
        sleep 0.1
    done
    fail "a key did not continue"
}

# Types a line (text, then tmux key names, then Enter) and checks the
# story's report of it.
lines_typed=0
check_line() {
    local text=$1 expected=$2 got
    shift 2
    [ -n "$text" ] && send_text "$text"
    [ $# -gt 0 ] && send_keys "$@"
    type_line ""
    wait_for "GOT $lines_typed <"
    got=${screen##*"GOT $lines_typed <"}
    got=${got%%$'\n'*}
    [ "$got" = "$expected>" ] || fail "line $lines_typed: got <$got, expected <$expected>"
}

# CPU time (user + system, in clock ticks) the program has used so far.
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$(cat "$work/pid")/stat") || fail "no process"
    stat=${stat##*) }   # past the command name
    set -- $stat
    echo $(( ${12} + ${13} ))   # fields 14 and 15 of the whole line
}

# Idle for five seconds must cost under 2% of one processor.
check_idle_cpu() {
    local before after ticks_per_second limit
    ticks_per_second=$(getconf CLK_TCK)
    before=$(cpu_ticks)
    sleep 5
    after=$(cpu_ticks)
    limit=$(( ticks_per_second * 5 * 2 / 100 ))
    echo "idle CPU over 5 s: $(( after - before )) ticks (limit $limit, $ticks_per_second per second)"
    [ $(( after - before )) -lt "$limit" ] || fail "busy while idle: $(( after - before )) ticks in 5 s"
}

# The shell the shell key command runs: leaves a marker with the terminal
# modes it was handed, shows something, and returns.
cat >"$work/shell.sh" <<EOF
#!/bin/sh
stty -g >"$work/marker"
echo "IN THE SHELL"
sleep 0.3
EOF
chmod +x "$work/shell.sh"

# The locale and options of the run.
lang=C.UTF-8
options=()
case $case_name in
latin_option) options=(-latin no) ;;
latin_settings) printf 'LATIN1 OFF\n' >"$work/glk.cfg" ;;
byte_locale) lang=C ;;
esac

start_pane

# The run goes in a script so that the typed line stays short and unwrapped.
{
    echo "cd $(printf '%q' "$work")"
    echo 'unset GLKCFG GLKDIR COMSPEC'
    echo "export SHELL=$(printf '%q' "$work/shell.sh")"
    echo 'S=$(stty -g); echo "$S" >modes'
    echo "export LANG=$lang LC_ALL="
    printf '(echo $BASHPID >pid; exec %q' "$program"
    printf ' %q' "${options[@]}" "$story"
    printf ')\n'
    echo 'echo "[status $?]"'
    echo '[ "$(stty -g)" = "$S" ] && echo TTY-SAME || echo TTY-CHANGED'
} >"$work/run.sh"
send_text "bash $work/run.sh"
send_keys Enter
wait_for "INPUT ECHO READY"

case $case_name in
editor)
    check_line "helo" "hello" Left l              # arrows move inside the line
    check_line "world" "orld!" Home DC End !      # Home, Delete, End
    check_line "abcdef" "abc" BSpace Left Left C-k  # Backspace, Ctrl-K cuts to the end
    check_line "bc" "abcd" C-a a C-e d            # Ctrl-A and Ctrl-E
    check_line "wrong" "right" C-u r i g h t      # Ctrl-U drops the typed line
    check_line "abc" "aXy" IC Left Left X y IC    # Insert: overwrite mode and back
    check_line "short" "short"
    check_line "abcdefgh" "abcde"                 # the story's buffer holds 5
    # A line over two rows: Home and End reach both ends.
    xs=$(printf 'x%.0s' $(seq 1 100))
    send_text "$xs"
    send_keys Home A B End Z
    type_line ""
    wait_for "GOT $lines_typed"
    [[ $(pane | tr -d '\n') == *"<AB${xs}Z>"* ]] || fail "the long line came back wrong" ;;
history)
    check_line "one" "one"
    check_line "two" "two"
    check_line "th" "one" Up Up Up Up             # back to the oldest, no further
    check_line "th" "th" Up Up Down Down          # forward again to the own line
    check_line "" "one" Up Up Up Down ;;          # th, one, two, then one again
key)
    type_line "key"
    wait_for "PRESS A KEY"
    send_text "z"
    wait_for "KEY 122"
    type_line "key"
    wait_for "GOT 2 <key>"
    send_keys Left
    wait_for "KEY -2"
    check_line "next" "next" ;;
pager)
    first_page "long"
    [[ $screen == *"LINE 100"* ]] && fail "the pager did not stop"
    sleep 0.5
    [[ $(pane) == *"[MORE"* ]] || fail "the pager went on without a key"
    pages=1
    next_page send_text "x"                       # any key continues
    while [[ $screen == *"[MORE"* ]]; do
        pages=$((pages + 1))
        [ $pages -le 10 ] || fail "too many pages"
        next_page send_keys Space
    done
    wait_for "LINE 100"
    [ $pages -ge 4 ] || fail "100 lines in $pages pages"
    check_line "after" "after" ;;                 # the pager's keys stayed out of the line
refresh)
    tty=$(tmux -L "$socket" display -p -t e2e '#{pane_tty}')
    printf '\033[5;5HSTRAY-OUTPUT' >"$tty"     # behind the program's back
    wait_for "STRAY-OUTPUT"
    send_keys C-l
    wait_gone "STRAY-OUTPUT"
    [[ $screen == *"INPUT ECHO READY"* ]] || fail "the story's text is gone"
    check_line "fine" "fine" ;;
shell)
    check_line "before" "before"
    send_keys C-z
    for _ in $(seq 1 50); do [ -s "$work/marker" ] && break; sleep 0.1; done
    [ -s "$work/marker" ] || fail "the shell did not run"
    [ "$(cat "$work/marker")" = "$(cat "$work/modes")" ] ||
        fail "the shell got the terminal in other modes"
    wait_gone "IN THE SHELL"
    wait_for "GOT 1 <before>"
    [[ $screen == *"INPUT ECHO READY"* ]] || fail "screen not restored"
    check_line "back" "back" ;;
exit) ;;
latin)
    # Latin-1 typed and shown as itself; an invalid byte is dropped and
    # typing goes on.
    check_line "ÀÈËÏ é ø" "ÀÈËÏ é ø"
    send_keys -H ff
    check_line "on" "on" ;;
latin_option|latin_settings)
    # The PC code page: no À, and ø as its nearest glyph.
    check_line "Àéø" "éφ" ;;
links)
    type_line "links"
    wait_for "Go [5]north or to the [7]café"
    send_keys BTab                                # Shift-Tab: newest first
    wait_for "7:café"
    send_text "x"                                 # any other key: the next
    wait_for "5:north"
    send_keys Escape                              # no link taken
    wait_gone "5:north"
    send_keys -H 1b 5b 32 37 3b 35 3b 39 7e       # Ctrl-Tab as xterm reports it
    wait_for "7:café"
    send_keys Enter
    wait_for "LINK 7"
    check_line "after" "after" ;;
byte_locale)
    # Each byte is a character (none of these two can be shown): nothing
    # waits for the rest of a character.
    check_line "é" ""
    check_line "on" "on" ;;
exit_pages)
    # The story prints 100 lines and ends: they come a page a key, and the
    # exit prompt only under the last of them.
    first_page "last"
    [[ $screen == *"Hit any key to exit."* ]] && fail "the exit prompt came before the pages"
    pages=1
    while [[ $screen != *"Hit any key to exit."* ]]; do
        next_page send_keys Space
        pages=$((pages + 1))
        [ $pages -le 10 ] || fail "too many pages"
    done
    [[ $screen == *"LINE 100"* ]] || fail "the exit prompt is not under the last line"
    [ $pages -ge 5 ] || fail "100 lines and the prompt in $pages screens"
    send_keys Space
    wait_for "TTY-"
    [[ $screen == *TTY-SAME* ]] || fail "terminal modes not restored"
    [[ $screen == *"[status 0]"* ]] || fail "status not 0"
    echo "ok ($case_name)"
    exit 0 ;;
sigterm|sighup)
    check_line "first" "first"
    kill -"${case_name#sig}" "$(cat "$work/pid")"
    wait_for "TTY-"
    [[ $screen == *TTY-SAME* ]] || fail "terminal modes not restored"
    [[ $screen == *"[status 0]"* ]] || fail "status not 0"
    echo "ok ($case_name)"
    exit 0 ;;
idle)
    check_idle_cpu ;;
idle_timer)
    type_line "timer"
    wait_for "TIMER ON"
    check_idle_cpu
    send_text "tic"                               # timer events while typing
    sleep 1.5
    check_line "ks" "ticks"
    wait_for "TICKS "
    ticks=${screen##*TICKS }
    ticks=${ticks%%[!0-9]*}
    echo "timer events in about 6.5 s: $ticks"
    [ "${ticks:-0}" -ge 5 ] || fail "only ${ticks:-0} timer events" ;;
*) fail "unknown case" ;;
esac

type_line "quit"
wait_for "Hit any key to exit."
send_keys Space
wait_for "TTY-"
[[ $screen == *TTY-SAME* ]] || fail "terminal modes not restored"
[[ $screen == *"[status 0]"* ]] || fail "status not 0"
echo "ok ($case_name)"
