#!/usr/bin/env bash
# Installs the Debian packages DRAV needs. "run": what building and running
# needs; "test": that plus everything the tests, fuzzers and benchmarks use.
set -euo pipefail
what=${1:-run}
# libcups2-dev: the print spooler speaks to CUPS through libcups (without it
# the build falls back to the command-line clients). cups: the scheduler,
# its socket backend and the clients the printing tests start their own
# private scheduler with.
run_packages=(cmake ninja-build g++ libncurses-dev pkg-config libcups2-dev)
test_packages=(googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
               tmux hyperfine attr python3 cups
               unzip zip lhasa jlha-utils arc arj nomarch p7zip-full libarchive-tools less bsdutils locales)
packages=("${run_packages[@]}")
[ "$what" = test ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The country settings are tested against a few real locales: a 12-hour
# month-first one, a 24-hour day-first one with dots and one with slashes.
if [ "$what" = test ]; then
    for name in en_US de_DE en_GB; do
        locale -a 2>/dev/null | grep -qx "$name.utf8" || $sudo localedef -i "$name" -c -f UTF-8 "$name.UTF-8"
    done
fi
