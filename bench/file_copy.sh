#!/usr/bin/env bash
# Times DRAV's copy against cp: a 1 GiB file (goal: at most 1.0 x cp) and a
# tree of 10,000 small files in 100 directories (goal: at most 1.2 x cp -r).
# Both run in the same directory of the same file system, in the same run.
# The tree is timed twice: by hyperfine (all drav runs, then all cp runs) and
# in alternating order, so that a change of the machine's load meanwhile
# weighs on both alike.
# Usage: bench/file_copy.sh [BUILD_DIR] [WORK_PARENT]
. "$(dirname "$0")/common.sh"
build=${1:-build}
parent=${2:-${TMPDIR:-/tmp}}
copy=$(bench_program tools/file_copy)
need hyperfine python3

bench_work "$parent"
export DRAV_DRIVES="Z=/"
mkdir -p "$work/out"

head -c $((1 << 30)) /dev/urandom > "$work/big.dat"
python3 - "$work/tree" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(100):
    sub = os.path.join(root, f"D{d:03d}")
    os.makedirs(sub)
    for f in range(100):
        with open(os.path.join(sub, f"F{f:03d}.TXT"), "wb") as out:
            out.write(os.urandom(100 + (d * 100 + f) % 4000))
PY

sync  # the fixtures' own writing is not timed with the first copies
echo "== one 1 GiB file"
hyperfine --warmup 1 --runs 5 --export-json "$work/big.json" \
    --prepare "rm -rf $work/out/*" \
    "$copy file $work/big.dat $work/out" \
    "cp --preserve=timestamps $work/big.dat $work/out/"
echo "== 10,000 small files in 100 directories"
hyperfine --warmup 1 --runs 10 --export-json "$work/tree.json" \
    --prepare "rm -rf $work/out/* && mkdir -p $work/out/tree" \
    "$copy tree $work/tree $work/out/tree" \
    "cp -r --preserve=timestamps $work/tree/. $work/out/tree"
"$copy" file "$work/big.dat" "$work/out" 2>&1 | tail -1
python3 - "$work/big.json" "$work/tree.json" <<'PY'
import json, sys
for path, goal, what in ((sys.argv[1], 1.0, "1 GiB file"), (sys.argv[2], 1.2, "10,000-file tree")):
    r = json.load(open(path))["results"]
    d, c = r[0]["mean"], r[1]["mean"]
    print(f"{what}: drav {d*1000:.0f} ms, cp {c*1000:.0f} ms, ratio {d/c:.2f} (goal <= {goal})")
    # On a shared machine the processor time varies less than the wall time.
    dc, cc = r[0]["user"] + r[0]["system"], r[1]["user"] + r[1]["system"]
    print(f"{what}, processor time (user + system): drav {dc*1000:.0f} ms, cp {cc*1000:.0f} ms, ratio {dc/cc:.2f}")
PY
echo "== the tree again, drav and cp -r in alternating order, 15 rounds"
python3 - "$copy" "$work" <<'PY'
import os, statistics, subprocess, sys, time
copy, work = sys.argv[1], sys.argv[2]
out = os.path.join(work, "out")
commands = {
    "drav": [copy, "tree", os.path.join(work, "tree"), os.path.join(out, "tree")],
    "cp": ["cp", "-r", "--preserve=timestamps", os.path.join(work, "tree") + "/.", os.path.join(out, "tree")],
}
runs = {name: [] for name in commands}
for round in range(15):
    for name in (("drav", "cp") if round % 2 == 0 else ("cp", "drav")):
        subprocess.run(["rm", "-rf", out], check=True)
        os.makedirs(os.path.join(out, "tree"))
        subprocess.run(["sync"], check=True)
        start = time.perf_counter()
        child = subprocess.Popen(commands[name], stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        runs[name].append((time.perf_counter() - start, usage.ru_utime + usage.ru_stime))
        if status != 0:
            sys.exit(f"{name} failed")
wall = {n: statistics.median(r[0] for r in v) for n, v in runs.items()}
cpu = {n: statistics.median(r[1] for r in v) for n, v in runs.items()}
print(f"10,000-file tree, alternating: drav {wall['drav']*1000:.0f} ms, cp {wall['cp']*1000:.0f} ms (medians), "
      f"ratio {wall['drav']/wall['cp']:.2f} (goal <= 1.2); processor time {cpu['drav']*1000:.0f} vs "
      f"{cpu['cp']*1000:.0f} ms, ratio {cpu['drav']/cpu['cp']:.2f}")
PY
