#!/usr/bin/env bash
# Times `dravls --tree DIR` against `find DIR -type d` on a tree of 20,000
# directories (ten files in every tenth one, so entry types must spare the
# files a stat) and prints the ratio.
# Usage: bench/tree_scan.sh [BUILD_DIR] [DIRECTORIES]
. "$(dirname "$0")/common.sh"
build=${1:-build}
count=${2:-20000}
dravls=$(bench_program dravls)
need hyperfine python3

bench_work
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

test "$("$dravls" --tree "$dir" | wc -l)" -eq "$(find "$dir" -type d | wc -l)"
compare_two 1.0 "dravls --tree" "$dravls --tree $dir" "find -type d" "find $dir -type d"
