#!/bin/sh
# The symbol checks of the layers, over the manifest that cmake/vell.cmake
# writes (a "library" line per static library: its name, its file and the
# libraries it links; a "program" line per test and bench program: its name,
# the libraries it links and its object files).
#
#   check_symbols.sh MANIFEST libraries
# fails when a library uses a symbol that only a library it does not link
# defines: an upward call the linker would have resolved behind the layers'
# backs.
#
#   check_symbols.sh MANIFEST programs
# fails when a program's own objects (test support included) define a
# symbol that a library it links defines: a stand-in the linker would take
# instead of the library's member, until the library's object is pulled in
# for something else and the link breaks.
set -eu
manifest=$1
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

defined_in() {
  nm -g --defined-only "$@" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }' | sort -u
}

while read -r kind name archive allowed; do
  [ "$kind" = library ] || continue
  defined_in "$archive" >"$work/$name.defined"
  # What its objects need from outside the library itself.
  nm -g --undefined-only "$archive" 2>/dev/null | awk '{ print $NF }' | sort -u |
    comm -23 - "$work/$name.defined" >"$work/$name.undefined"
  echo " $allowed " >"$work/$name.allowed"
done <"$manifest"

status=0

check_libraries() {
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
}

check_programs() {
  # Every symbol of every library, with the library's name.
  for defined in "$work"/*.defined; do
    sed "s|\$| $(basename "$defined" .defined)|" "$defined"
  done >"$work/libraries.symbols"
  # The objects of every program that still exist (a program left out of
  # the build has none to look at), read by one nm.
  awk '$1 == "program" { for (i = 4; i <= NF; i++) print $i }' "$manifest" | sort -u |
    while read -r object; do [ -f "$object" ] && echo "$object"; done >"$work/objects"
  [ -s "$work/objects" ] || return 0
  # shellcheck disable=SC2046
  nm -A -g --defined-only $(cat "$work/objects") 2>/dev/null |
    awk 'NF == 3 && $2 ~ /^[TDBR]$/ { sub(/:[0-9a-f]*$/, "", $1); print $1, $3 }' >"$work/objects.symbols"
  awk -v libraries="$work/libraries.symbols" -v objects="$work/objects.symbols" '
    BEGIN {
      while ((getline line < libraries) > 0) { split(line, f, " "); owners[f[1]] = owners[f[1]] " " f[2] }
    }
    $1 == "program" && $3 != "-" {
      links[$2] = "," $3 ","
      for (i = 4; i <= NF; i++) programs[$i] = programs[$i] " " $2
    }
    END {
      while ((getline line < objects) > 0) {
        split(line, f, " ")
        if (!(f[2] in owners)) continue
        n = split(programs[f[1]], names, " ")
        m = split(owners[f[2]], libs, " ")
        for (i = 1; i <= n; i++)
          for (j = 1; j <= m; j++)
            if (index(links[names[i]], "," libs[j] ",")) print names[i], libs[j], f[1], f[2]
      }
    }' "$manifest" | sort -u >"$work/clashes"
  [ -s "$work/clashes" ] || return 0
  while read -r program lib object symbol; do
    echo "$program links $lib, and $object defines $(echo "$symbol" | c++filt), which $lib defines"
  done <"$work/clashes"
  status=1
}

case $check in
libraries) check_libraries ;;
programs) check_programs ;;
*) echo "check_symbols.sh: no check named '$check'" >&2; exit 2 ;;
esac
exit $status
