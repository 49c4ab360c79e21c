#!/bin/bash
# Runs a command on a virtual X server of its own:  under_xvfb.sh COMMAND ...
# xvfb-run -a takes the first free display number from its starting point;
# two runs starting together can still pick the same one, and then Xvfb
# fails to start.  Each try starts from a random number, and a failed start
# is tried again.
# The server never resets (-noreset; the screen is xvfb-run's own default).
# A bare server resets when its last client leaves, as between two runs of
# one test, and drops a connection that arrives meanwhile; under load the
# reset took up to a second, longer than the program's retries, and a
# second run's start then failed.  A desktop's server always has clients.
set -u
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3 4 5; do
    xvfb-run -a -n $((200 + RANDOM % 700)) -s "-screen 0 1280x1024x24 -noreset" "$@" 2>"$errors"
    status=$?
    if ! grep -q "Xvfb failed to start" "$errors"; then
        cat "$errors" >&2
        exit $status
    fi
    sleep "$attempt"
done
cat "$errors" >&2
exit 1
