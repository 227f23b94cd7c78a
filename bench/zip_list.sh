#!/usr/bin/env bash
# Times `dravls BIG.ZIP` on a Zip64 archive of 100,000 members against
# zipinfo -1, unzip -l, bsdtar -tvf and 7z l, and prints each ratio to the
# fastest of them, then dravls's peak memory. Goals: dravls <= 0.5 x the
# fastest, peak resident memory <= 16 MB.
# Usage: bench/zip_list.sh [BUILD_DIR] [COUNT]   (a build without sanitizers)
set -euo pipefail
build=${1:-build}
count=${2:-100000}
dravls=$(realpath "$build/dravls")
for tool in hyperfine zipinfo unzip bsdtar 7z; do
    command -v $tool >/dev/null || { echo "$tool is needed"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
zip="$work/BIG.ZIP"
# Python's zipfile writes the Zip64 end records itself past 65,535 members.
python3 - "$zip" "$count" <<'PY'
import sys, zipfile
path, n = sys.argv[1], int(sys.argv[2])
with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED, allowZip64=True) as z:
    for i in range(n):
        info = zipfile.ZipInfo(f"DIR{i // 1000:03d}/F{i:06d}.{('TXT', 'ZIP', 'EXE', 'DAT')[i % 4]}",
                               (2001, 2, 3, 4, 5, 6))
        info.external_attr = 0o100644 << 16
        info.create_system = 3
        z.writestr(info, b"x" * (i % 7))
PY
ls -l "$zip"

export DRAV="$work/cfg"   # a configuration of its own, defaults
mkdir -p "$DRAV"
export LC_ALL=C.UTF-8
# Without a shell (-N) when hyperfine can, so its start-up is not counted
# in every command's time; hyperfine discards the output either way.
commands=(-n dravls "$dravls $zip" -n zipinfo "zipinfo -1 $zip" -n unzip "unzip -l $zip"
          -n bsdtar "bsdtar -tvf $zip" -n 7z "7z l $zip")
hyperfine -N --warmup 2 --runs 10 --export-json "$work/result.json" "${commands[@]}" 2>/dev/null ||
    hyperfine --warmup 2 --runs 10 --export-json "$work/result.json" "${commands[@]}"
python3 - "$work/result.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
r = {x["command"]: x["mean"] for x in results}
low = {x["command"]: x["min"] for x in results}  # the least disturbed run of each
d = r.pop("dravls")
dl = low.pop("dravls")
best_name = min(r, key=r.get)
for name, t in sorted(r.items(), key=lambda kv: kv[1]):
    print(f"{name:8s} {t*1000:8.1f} ms (min {low[name]*1000:6.1f})   dravls/{name} = {d/t:.2f}")
print(f"dravls   {d*1000:8.1f} ms (min {dl*1000:6.1f})   ratio to the fastest ({best_name}) {d/r[best_name]:.2f}, "
      f"of the minimums {dl/low[best_name]:.2f} (goal <= 0.50)")
PY
if [ -x /usr/bin/time ]; then
    peak=$(/usr/bin/time -f %M "$dravls" "$zip" 2>&1 >/dev/null | tail -1)
    echo "dravls peak memory $((peak / 1024)) MB ($peak KB, goal <= 16 MB)"
fi
