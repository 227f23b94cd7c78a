#!/usr/bin/env bash
# Time and peak memory of listing a one-file directory whose DESCRIPT.ION is
# 20 MB of two-byte lines (10 million tiny entries): the table is bounded by
# bytes and entries, so neither grows with the file.
# Usage: bench/descriptions_load.sh [BUILD_DIR] [MEGABYTES]
. "$(dirname "$0")/common.sh"
build=${1:-build}
megabytes=${2:-20}
dravls=$(bench_program dravls)
need python3 /usr/bin/time

bench_work
mkdir "$work/dir"
touch "$work/dir/a"
python3 -c "import sys; open(sys.argv[1], 'w').write('a\n' * ($megabytes * 524288))" "$work/dir/DESCRIPT.ION"
for run in 1 2 3; do
    /usr/bin/time -f "run $run: %e s, peak %M KB" "$dravls" "$work/dir" > /dev/null
done
