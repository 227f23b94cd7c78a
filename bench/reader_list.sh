#!/usr/bin/env bash
# Times `dravls` on LZH, ARC and ARJ archives of 100,000 members against the
# formats' own listers (lha l; arc l and nomarch -l; arj l) and prints each
# ratio to the fastest lister of the format. Goal: dravls <= 0.5 x the
# fastest. The archives come from tools/archive_writers.py (bulk), small
# stored members, every tenth without an extension.
# Usage: bench/reader_list.sh [BUILD_DIR] [COUNT]   (a build without sanitizers;
# with its tools/reader_walk built, the readers alone are timed too)
. "$(dirname "$0")/common.sh"
build=${1:-build}
count=${2:-100000}
dravls=$(bench_program dravls)
need hyperfine lha arc nomarch arj python3

bench_work
export TZ=UTC

for kind in lzh arc arj; do
    python3 "$bench_top/tools/archive_writers.py" bulk $kind "$work/BIG.${kind^^}" "$count"
done
# Every lister should see every member, or the comparison means little.
for kind in LZH ARC ARJ; do
    seen=$("$dravls" "$work/BIG.$kind" | grep -ci '^ f0' || true)
    [ "$seen" -eq "$count" ] || echo "note: dravls lists $seen of $count members of BIG.$kind"
done

# The readers alone, without sorting and formatting the listing.
if [ -x "$build/tools/reader_walk" ]; then
    for kind in lzh arc arj; do
        echo "reader alone, $kind: $("$build/tools/reader_walk" $kind "$work/BIG.${kind^^}")"
    done
fi

# Peak resident memory of each listing.
for kind in LZH ARC ARJ; do
    peak=$(peak_memory_kb "$dravls" "$work/BIG.$kind")
    [ -z "$peak" ] || echo "dravls BIG.$kind peak memory $peak KB"
done

compare_to_fastest "LZH, $count members" 0.50 dravls "$dravls $work/BIG.LZH" lha "lha l $work/BIG.LZH"
compare_to_fastest "ARC, $count members" 0.50 dravls "$dravls $work/BIG.ARC" arc "arc l $work/BIG.ARC" \
    nomarch "nomarch -l $work/BIG.ARC"
compare_to_fastest "ARJ, $count members" 0.50 dravls "$dravls $work/BIG.ARJ" arj "arj l $work/BIG.ARJ"
