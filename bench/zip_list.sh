#!/usr/bin/env bash
# Times `dravls BIG.ZIP` on a Zip64 archive of 100,000 members against
# zipinfo -1, unzip -l, bsdtar -tvf and 7z l, and prints each ratio to the
# fastest of them, then dravls's peak memory. Goals: dravls <= 0.5 x the
# fastest, peak resident memory <= 16 MB.
# Usage: bench/zip_list.sh [BUILD_DIR] [COUNT]   (a build without sanitizers)
. "$(dirname "$0")/common.sh"
build=${1:-build}
count=${2:-100000}
dravls=$(bench_program dravls)
need hyperfine zipinfo unzip bsdtar 7z python3

bench_work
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

compare_to_fastest "Zip64, $count members" 0.50 dravls "$dravls $zip" zipinfo "zipinfo -1 $zip" \
    unzip "unzip -l $zip" bsdtar "bsdtar -tvf $zip" 7z "7z l $zip"
peak=$(peak_memory_kb "$dravls" "$zip")
[ -z "$peak" ] || echo "dravls peak memory $((peak / 1024)) MB ($peak KB, goal <= 16 MB)"
