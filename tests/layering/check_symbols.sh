#!/bin/sh
# Fails when a library uses a symbol that only a library it does not link
# defines: an upward call the linker would have resolved behind the layers'
# backs.  The manifest has a line per static library: its name, its file and
# the libraries it links.
set -eu
manifest=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

while read -r name archive allowed; do
  nm -g --defined-only "$archive" 2>/dev/null |
    awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }' | sort -u >"$work/$name.defined"
  # What its objects need from outside the library itself.
  nm -g --undefined-only "$archive" 2>/dev/null | awk '{ print $NF }' | sort -u |
    comm -23 - "$work/$name.defined" >"$work/$name.undefined"
  echo " $allowed " >"$work/$name.allowed"
done <"$manifest"

status=0
for undefined in "$work"/*.undefined; do
  name=$(basename "$undefined" .undefined)
  allowed=$(cat "$work/$name.allowed")
  # What the libraries it links define is theirs to give, even where an
  # unlinked one (the other program's build) defines the same name.
  for lib in $allowed; do
    [ -f "$work/$lib.defined" ] || continue
    comm -23 "$undefined" "$work/$lib.defined" >"$work/rest" && mv "$work/rest" "$undefined"
  done
  for defined in "$work"/*.defined; do
    other=$(basename "$defined" .defined)
    [ "$other" = "$name" ] && continue
    case "$allowed" in *" $other "*) continue ;; esac
    used=$(comm -12 "$undefined" "$defined")
    if [ -n "$used" ]; then
      echo "$name uses what only $other defines, and does not link it:"
      echo "$used" | c++filt | sed 's/^/    /'
      status=1
    fi
  done
done
exit $status
