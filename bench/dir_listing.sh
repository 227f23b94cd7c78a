#!/usr/bin/env bash
# Times `dravls DIR` against `ls -l DIR` on a directory of 100,000 files and
# prints the ratio. Usage: bench/dir_listing.sh [BUILD_DIR] [COUNT]
. "$(dirname "$0")/common.sh"
build=${1:-build}
count=${2:-100000}
dravls=$(bench_program dravls)
need hyperfine python3

bench_work
dir="$work/many"
make_flat_dir "$dir" "$count"
compare_two 0.50 dravls "$dravls $dir" "ls -l" "ls -l $dir"
