#!/bin/bash
# scripts/install-deps against stand-ins for dpkg-query, id, sudo and
# apt-get: one query for every name, only the named lists installed,
# --no-install-recommends, and a clear refusal without root or sudo.
set -u
script=$(realpath "$(dirname "$0")/../../scripts/install-deps")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

bin="$work/bin"
mkdir "$bin"
for tool in awk env; do ln -s "$(command -v $tool)" "$bin/$tool"; done
# dpkg-query answers "installed" for the names in $work/installed.
cat >"$bin/dpkg-query" <<STUB
#!/bin/sh
PATH=/usr/bin:/bin
echo "dpkg-query \$*" >>"$work/calls"
shift 2
for p in "\$@"; do
    grep -qx "\$p" "$work/installed" && echo "\$p install ok installed"
done
exit 0
STUB
printf '#!/bin/sh\necho "${FAKE_UID:-0}"\n' >"$bin/id"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls"\n' "$work" >"$bin/apt-get"
printf '#!/bin/sh\necho "sudo" >>"%s/calls"\nexec "$@"\n' "$work" >"$bin/sudo.stub"
chmod +x "$bin"/*

# Everything but two play packages and one graphics package is installed.
all="g++ cmake make pkgconf libncurses-dev inform6-compiler inform6-library
libgtest-dev libgmock-dev tmux xvfb xdotool libx11-dev valgrind clang libclang-rt-14-dev
liballegro4-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev libxmp-dev xfonts-base"
printf '%s\n' $all | grep -vx -e libncurses-dev -e inform6-library -e libpng-dev >"$work/installed"

run() {   # uid, with sudo (0/1), arguments...
    local uid=$1 with_sudo=$2
    shift 2
    rm -f "$work/calls" "$bin/sudo"
    [ "$with_sudo" = 1 ] && ln -s "$bin/sudo.stub" "$bin/sudo"
    out=$(FAKE_UID=$uid PATH="$bin" /bin/sh "$script" "$@" 2>&1)
    status=$?
    calls=$(cat "$work/calls" 2>/dev/null)
}
queries() { grep -c '^dpkg-query' <<<"$calls"; }

# The play list as root: one query, one install of the missing play packages.
run 0 0 play
[ $status -eq 0 ] || fail "play as root: status $status: $out"
[ "$(queries)" = 1 ] || fail "not one query: $calls"
grep -qx 'apt-get install -y -qq --no-install-recommends libncurses-dev inform6-library' <<<"$calls" ||
    fail "play as root installed other than the missing play packages: $calls"

# All lists through sudo: the graphics package too.
run 1000 1
[ $status -eq 0 ] || fail "all through sudo: status $status: $out"
grep -q '^sudo' <<<"$calls" || fail "sudo not used: $calls"
grep -qx 'apt-get install -y -qq --no-install-recommends libncurses-dev inform6-library libpng-dev' <<<"$calls" ||
    fail "all lists: $calls"

# Neither root nor sudo: a message that says what to do, nothing run.
run 1000 0 play
[ $status -eq 1 ] || fail "without sudo: status $status"
[[ $out == *"sudo is not available"* && $out == *"apt-get install --no-install-recommends libncurses-dev inform6-library"* ]] ||
    fail "without sudo: $out"
grep -q '^apt-get' <<<"$calls" && fail "apt-get ran without root: $calls"

# --check names what is missing and installs nothing; nothing missing is 0.
run 0 0 --check graphics
[ $status -eq 1 ] && [ "$out" = "missing: libpng-dev" ] || fail "--check: $status $out"
grep -q '^apt-get' <<<"$calls" && fail "--check installed: $calls"
run 0 0 test
[ $status -eq 0 ] && [ -z "$out" ] || fail "nothing missing: $status $out"
echo ok
