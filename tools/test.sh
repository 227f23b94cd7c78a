#!/usr/bin/env bash
# Installs what the tests need, builds with the sanitizers and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh" test
build="$top/build-test"
cmake -S "$top" -B "$build" -G Ninja -DDRAV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
ninja -C "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$build" && ctest --output-on-failure -j2)
# A few seconds of each fuzzer over the committed corpus (libFuzzer needs clang).
fuzz_build="$top/build-fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$fuzz_build" -G Ninja -DDRAV_FUZZ=ON -DDRAV_SANITIZE=ON \
    -DDRAV_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$fuzz_build" fuzz_zip fuzz_lzh fuzz_arc fuzz_arj fuzz_sfx fuzz_keys fuzz_descriptions fuzz_config fuzz_help
"$top/fuzz/smoke.sh" "$fuzz_build"
