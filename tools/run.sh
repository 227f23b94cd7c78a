#!/usr/bin/env bash
# Installs what DRAV needs, builds it and starts it in the current directory.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh" run
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAV_TESTS=OFF >/dev/null
ninja -C "$top/build"
exec "$top/build/drav" "$@"
