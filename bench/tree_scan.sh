#!/usr/bin/env bash
# Times `dravls --tree DIR` against `find DIR -type d` on a tree of 20,000
# directories (ten files in every tenth one, so entry types must spare the
# files a stat) and prints the ratio.
# Usage: bench/tree_scan.sh [BUILD_DIR] [DIRECTORIES]
set -euo pipefail
build=${1:-build}
count=${2:-20000}
dravls=$(realpath "$build/dravls")
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir="$work/tree"
mkdir "$dir"
python3 - "$dir" "$count" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
# A bushy tree: every directory gets up to 8 subdirectories, breadth first,
# which gives about five levels for 20,000 directories.
made, queue = 0, [root]
while made < n:
    parent = queue.pop(0)
    for k in range(8):
        if made >= n:
            break
        d = os.path.join(parent, f"D{made:05d}")
        os.mkdir(d)
        if made % 10 == 0:
            for f in range(10):
                open(os.path.join(d, f"F{f}.TXT"), "wb").close()
        queue.append(d)
        made += 1
PY

export DRAV="$work/cfg"   # a configuration of its own, defaults
mkdir -p "$DRAV"
export LC_ALL=C.UTF-8
test "$("$dravls" --tree "$dir" | wc -l)" -eq "$(find "$dir" -type d | wc -l)"
hyperfine --warmup 2 --runs 10 --export-json "$work/result.json" \
    "$dravls --tree $dir > /dev/null" "find $dir -type d > /dev/null"
python3 - "$work/result.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
d, f = r[0]["mean"], r[1]["mean"]
print(f"dravls --tree {d*1000:.1f} ms, find -type d {f*1000:.1f} ms, ratio {d/f:.2f} (goal <= 1.0)")
PY
