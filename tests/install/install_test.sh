#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and uses it as a sysop would:
# the programs from the prefix, a demo board, the manual pages through man;
# then makes the Debian package and checks what it holds and depends on.
# Argument: the build directory.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What the packaging tools leave in TMPDIR goes with the rest.
export TMPDIR=$work
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in the cache"

for f in bin/inkpost bin/inkpost-setup share/man/man1/inkpost.1.gz \
         share/man/man1/inkpost-setup.1.gz share/man/man5/inkpost.5.gz share/doc/inkpost/README.md; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done

# The installed programs run from the prefix, away from the build tree.
cd "$work"
[ "$("$prefix/bin/inkpost" --version)" = "inkpost $version" ] || fail "inkpost --version"
[ "$("$prefix/bin/inkpost-setup" --version)" = "inkpost-setup $version" ] ||
  fail "inkpost-setup --version"
"$prefix/bin/inkpost-setup" demo "$work/board" || fail "inkpost-setup demo"
for f in DOOR.CNF DOOR.SYS KOVBBS.CNF QUARV.CNF; do
  [ -f "$work/board/$f" ] || fail "the demo board has no $f"
done
[ "$(stat -c %s "$work/board/QUARV.CNF")" = $((101 * 161)) ] || fail "QUARV.CNF size"

# Each page formats without a warning, names its program and carries the version.
for page in man1/inkpost.1.gz man1/inkpost-setup.1.gz man5/inkpost.5.gz; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>"$work/warnings")
  [ ! -s "$work/warnings" ] || fail "$page: $(cat "$work/warnings")"
  grep -q '^NAME' <<<"$out" || fail "$page has no NAME section"
  grep -q "Inkpost $version" <<<"$out" || fail "$page does not carry version $version"
done
# The door's pages name what a sysop looks them up for.
door_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/inkpost.1.gz")
for word in "tcp:host:port" "--edit-level" "INKPOST_EDIT_LEVEL" "THE MAIN MENU" "THE SYSOP'S KEYS" \
            "Ctrl-F10"; do
  grep -qF -- "$word" <<<"$door_page" || fail "inkpost(1) does not mention $word"
done
files_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man5/inkpost.5.gz")
for word in WORK.LCK REBUILD.LCK REBUILD1.TMP REBUILD5.TMP TESTKEPT.001 QUARV.LCK; do
  grep -qF -- "$word" <<<"$files_page" || fail "inkpost(5) does not mention $word"
done
# The set-up tool's page describes every one of its commands.
setup_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/inkpost-setup.1.gz")
commands=$("$prefix/bin/inkpost-setup" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && /^  [^ ]/ {print $1}')
[ -n "$commands" ] || fail "inkpost-setup --help lists no commands"
for c in $commands; do
  grep -Eq "inkpost-setup( \[[^]]*\])* $c\b" <<<"$setup_page" || fail "the manual page lacks the command $c"
done

# The Debian package: the same files under /usr, and the run-time libraries.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
deb=$(ls "$work"/package/inkpost_"$version"_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/inkpost ./usr/bin/inkpost-setup ./usr/share/man/man1/inkpost.1.gz \
         ./usr/share/man/man1/inkpost-setup.1.gz ./usr/share/man/man5/inkpost.5.gz \
         ./usr/share/doc/inkpost/copyright ./usr/share/doc/inkpost/changelog.gz; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libtermkey1 libcurl4 libexpat1; do
  grep -q "\b$lib\b" <<<"$depends" || fail "the package does not depend on $lib ($depends)"
done
grep -q "libgtest\|libcli11\|-dev" <<<"$depends" && fail "the package depends on build tools: $depends"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
# Debian's own judge of a package: no error (its notes and warnings are shown).
lintian_out=$(lintian "$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$lintian_out" ] || echo "$lintian_out"
grep -q '^E: ' <<<"$lintian_out" && fail "lintian reports errors"
echo "installed, run and packaged: inkpost $version"
