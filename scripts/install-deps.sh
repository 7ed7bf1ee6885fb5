#!/usr/bin/env bash
# Installs what Inkpost needs (Debian packages):
#   install-deps.sh door   what building and running the door needs
#   install-deps.sh test   that, and what the tests, fuzzing, benchmarks and
#                          the package test need (the default)
set -euo pipefail
door=(cmake g++ make pkg-config gzip libtermkey-dev libcli11-dev libansilove-dev
      libcurl4-openssl-dev libexpat1-dev)
test=(libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev python3 python3-pyte
      tmux socat faketime man-db groff-base dpkg-dev inetutils-telnet chromium
      fonts-dejavu-core python3-pil lintian nginx-light strace openssl)
case "${1:-test}" in
  door) packages=("${door[@]}") ;;
  test) packages=("${door[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [door|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
