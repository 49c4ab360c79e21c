#!/bin/bash
# Runs a command on a virtual X server of its own:  under_xvfb.sh COMMAND ...
# xvfb-run -a takes the first free display number from its starting point;
# two runs starting together can still pick the same one, and then Xvfb
# fails to start.  Each try starts from a random number, and a failed start
# is tried again.
set -u
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3 4 5; do
    xvfb-run -a -n $((200 + RANDOM % 700)) "$@" 2>"$errors"
    status=$?
    if ! grep -q "Xvfb failed to start" "$errors"; then
        cat "$errors" >&2
        exit $status
    fi
    sleep "$attempt"
done
cat "$errors" >&2
exit 1
