#!/usr/bin/env bash
# Times `dravls DIR` against `ls -l DIR` on a directory of 100,000 files and
# prints the ratio. Usage: bench/dir_listing.sh [BUILD_DIR] [COUNT]
set -euo pipefail
build=${1:-build}
count=${2:-100000}
dravls=$(realpath "$build/dravls")
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir="$work/many"
mkdir "$dir"
python3 - "$dir" "$count" <<'PY'
import os, sys
d, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    name = f"F{i:06d}.{('TXT', 'ZIP', 'EXE', 'DAT')[i % 4]}"
    with open(os.path.join(d, name), "wb") as f:
        f.write(b"x" * (i % 512))
PY

export DRAV="$work/cfg"   # a configuration of its own, defaults
mkdir -p "$DRAV"
export LC_ALL=C.UTF-8
hyperfine --warmup 2 --runs 10 --export-json "$work/result.json" \
    "$dravls $dir > /dev/null" "ls -l $dir > /dev/null"
python3 - "$work/result.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
d, l = r[0]["mean"], r[1]["mean"]
print(f"dravls {d*1000:.1f} ms, ls -l {l*1000:.1f} ms, ratio {d/l:.2f} (goal <= 0.50)")
PY
