#!/usr/bin/env bash
# Times `dravls` on LZH, ARC and ARJ archives of 100,000 members against the
# formats' own listers (lha l; arc l and nomarch -l; arj l) and prints each
# ratio to the fastest lister of the format. Goal: dravls <= 0.5 x the
# fastest. The archives come from tools/archive_writers.py (bulk), small
# stored members, every tenth without an extension.
# Usage: bench/reader_list.sh [BUILD_DIR] [COUNT]   (a build without sanitizers;
# with its tools/reader_walk built, the readers alone are timed too)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
count=${2:-100000}
dravls=$(realpath "$build/dravls")
for tool in hyperfine lha arc nomarch arj python3; do
    command -v $tool >/dev/null || { echo "$tool is needed"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DRAV="$work/cfg"   # a configuration of its own, defaults
mkdir -p "$DRAV"
export LC_ALL=C.UTF-8 TZ=UTC

for kind in lzh arc arj; do
    python3 "$top/tools/archive_writers.py" bulk $kind "$work/BIG.${kind^^}" "$count"
done
# Every lister should see every member, or the comparison means little.
for kind in LZH ARC ARJ; do
    seen=$("$dravls" "$work/BIG.$kind" | grep -ci '^ f0' || true)
    [ "$seen" -eq "$count" ] || echo "note: dravls lists $seen of $count members of BIG.$kind"
done

compare() {  # title, then pairs of name and command; dravls first
    local title=$1; shift
    local args=()
    while [ $# -gt 0 ]; do args+=(-n "$1" "$2 > /dev/null"); shift 2; done
    echo "== $title"
    hyperfine -N --warmup 2 --runs 10 --export-json "$work/result.json" "${args[@]}" >/dev/null 2>&1 ||
        hyperfine --warmup 2 --runs 10 --export-json "$work/result.json" "${args[@]}" >/dev/null
    python3 - "$work/result.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
r = {x["command"]: x["mean"] for x in results}
low = {x["command"]: x["min"] for x in results}  # the least disturbed run of each
d = r.pop("dravls")
dl = low.pop("dravls")
best = min(r, key=r.get)
for name, t in sorted(r.items(), key=lambda kv: kv[1]):
    print(f"  {name:8s} {t*1000:8.1f} ms (min {low[name]*1000:6.1f})   dravls/{name} = {d/t:.2f}")
print(f"  dravls   {d*1000:8.1f} ms (min {dl*1000:6.1f})   ratio to the fastest ({best}) {d/r[best]:.2f}, "
      f"of the minimums {dl/low[best]:.2f} (goal <= 0.50)")
PY
}

# The readers alone, without sorting and formatting the listing.
if [ -x "$build/tools/reader_walk" ]; then
    for kind in lzh arc arj; do
        echo "reader alone, $kind: $("$build/tools/reader_walk" $kind "$work/BIG.${kind^^}")"
    done
fi

# Peak resident memory of each listing.
if [ -x /usr/bin/time ]; then
    for kind in LZH ARC ARJ; do
        echo "dravls BIG.$kind peak memory $(/usr/bin/time -f %M "$dravls" "$work/BIG.$kind" 2>&1 >/dev/null | tail -1) KB"
    done
fi

compare "LZH, $count members" dravls "$dravls $work/BIG.LZH" lha "lha l $work/BIG.LZH"
compare "ARC, $count members" dravls "$dravls $work/BIG.ARC" arc "arc l $work/BIG.ARC" \
    nomarch "nomarch -l $work/BIG.ARC"
compare "ARJ, $count members" dravls "$dravls $work/BIG.ARJ" arj "arj l $work/BIG.ARJ"
