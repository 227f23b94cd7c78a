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
# A few seconds of each fuzzer over the committed corpus.
if [ -x "$top/fuzz/smoke.sh" ]; then
    "$top/fuzz/smoke.sh" "$top/build-fuzz"
fi
