#!/usr/bin/env bash
# Times `dravls --find NAME DIR` (the Find command's walk) against
# `find DIR -name NAME` over a tree of 100,000 files in 1,000 directories
# and prints the ratio. The tree holds no archives, so only the walks are
# compared. Usage: bench/find_walk.sh [BUILD_DIR] [COUNT]
set -euo pipefail
build=${1:-build}
count=${2:-100000}
dravls=$(realpath "$build/dravls")
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
python3 - "$tree" "$count" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
per_dir = 100
for i in range(n):
    d = os.path.join(root, f"D{i // (per_dir * 10):03d}", f"S{(i // per_dir) % 10}")
    if i % per_dir == 0:
        os.makedirs(d, exist_ok=True)
    name = f"F{i:06d}.{('TXT', 'DOC', 'EXE', 'DAT')[i % 4]}"
    open(os.path.join(d, name), "wb").close()
PY

export DRAV="$work/cfg"   # a configuration of its own, defaults
mkdir -p "$DRAV"
export LC_ALL=C.UTF-8
name=F054322.EXE
test "$("$dravls" --find "$name" "$tree" | wc -l)" = 1
hyperfine --warmup 2 --runs 10 --export-json "$work/result.json" \
    "$dravls --find $name $tree > /dev/null" "find $tree -name $name > /dev/null"
python3 - "$work/result.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
d, f = r[0]["mean"], r[1]["mean"]
print(f"dravls --find {d*1000:.1f} ms, find -name {f*1000:.1f} ms, ratio {d/f:.2f} (goal <= 1.0)")
PY
