#!/usr/bin/env bash
# Times `dravls --find NAME DIR` (the Find command's walk) against
# `find DIR -name NAME` over a tree of 100,000 files in 1,000 directories
# and prints the ratio. The tree holds no archives, so only the walks are
# compared. Usage: bench/find_walk.sh [BUILD_DIR] [COUNT]
. "$(dirname "$0")/common.sh"
build=${1:-build}
count=${2:-100000}
dravls=$(bench_program dravls)
need hyperfine python3

bench_work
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

name=F054322.EXE
test "$("$dravls" --find "$name" "$tree" | wc -l)" = 1
compare_two 1.0 "dravls --find" "$dravls --find $name $tree" "find -name" "find $tree -name $name"
