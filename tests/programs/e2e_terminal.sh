# Shared set-up of the terminal tests, sourced by their scripts after they set
# `case_name`: a scratch folder ($work), a tmux server of its own ($socket)
# removed on exit, and the skip (status 77) when tmux or the terminal
# description is missing.  start_pane opens the 80x25 pane "e2e" with a plain
# shell under TERM=tmux-256color.
work=$(mktemp -d)
socket="vell-e2e-$$-$case_name"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

require_terminal() {
    command -v tmux >/dev/null || { echo "tmux missing"; exit 77; }
    infocmp tmux-256color >/dev/null 2>&1 || { echo "no tmux-256color terminal description"; exit 77; }
}

start_pane() {
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s e2e \
        "env TERM=tmux-256color PS1='$ ' bash --norc --noprofile" || { echo "tmux will not start"; exit 77; }
}
