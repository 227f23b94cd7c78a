# The common part of the benchmark scripts, sourced by each:
#
#   . "$(dirname "$0")/common.sh"
#   build=${1:-build}
#   dravls=$(bench_program dravls)    # the build's program, by its full path
#   need hyperfine                    # stops when a tool is missing
#   bench_work                        # $work, removed at the end; DRAV's own configuration
#
# and the figures: compare_two (two commands, the ratio of their means),
# compare_to_fastest (one against several others), peak_memory_kb.
set -euo pipefail
bench_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# need TOOL...: stops with a message naming the first tool not installed.
need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is needed (install it, e.g. with apt-get)" >&2; exit 1; }
    done
}

# bench_program NAME: the full path of the program NAME below $build; stops
# when it is not built.
bench_program() {
    [ -x "$build/$1" ] || { echo "$build/$1 is not built (ninja -C $build $(basename "$1"))" >&2; exit 1; }
    realpath "$build/$1"
}

# bench_work [PARENT]: a new work directory $work (in PARENT, else the
# temporary directory), removed when the script ends, holding DRAV's own
# configuration ($DRAV = $work/cfg, defaults); the C.UTF-8 locale.
bench_work() {
    if [ $# -gt 0 ]; then
        work=$(mktemp -d "$1/drav-bench-XXXXXX")
    else
        work=$(mktemp -d)
    fi
    trap 'rm -rf "$work"' EXIT
    export DRAV="$work/cfg" LC_ALL=C.UTF-8
    mkdir -p "$DRAV"
}

# make_flat_dir DIR COUNT: a directory of COUNT files F000000.TXT ... with
# four extensions in turn, of 0 to 511 bytes.
make_flat_dir() {
    mkdir -p "$1"
    python3 - "$1" "$2" <<'PY'
import os, sys
d, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    name = f"F{i:06d}.{('TXT', 'ZIP', 'EXE', 'DAT')[i % 4]}"
    with open(os.path.join(d, name), "wb") as f:
        f.write(b"x" * (i % 512))
PY
}

# compare_two GOAL NAME_A COMMAND_A NAME_B COMMAND_B: times both commands
# (their output discarded) with hyperfine and prints the means and the ratio
# of A to B against the goal.
compare_two() {
    local goal=$1 name_a=$2 command_a=$3 name_b=$4 command_b=$5
    hyperfine --warmup 2 --runs 10 --export-json "$work/result.json" \
        "$command_a > /dev/null" "$command_b > /dev/null"
    python3 - "$work/result.json" "$name_a" "$name_b" "$goal" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
a, b = r[0]["mean"], r[1]["mean"]
print(f"{sys.argv[2]} {a*1000:.1f} ms, {sys.argv[3]} {b*1000:.1f} ms, ratio {a/b:.2f} (goal <= {sys.argv[4]})")
PY
}

# compare_to_fastest TITLE GOAL NAME COMMAND [NAME COMMAND]...: times the
# commands (the first is the one measured) without a shell where hyperfine
# can, so that the shell's start-up is not counted in every time (hyperfine
# discards their output either way), and prints each mean and least time, and the ratio of
# the first to the fastest of the others against the goal.
compare_to_fastest() {
    local title=$1 goal=$2
    shift 2
    local args=()
    local first=$1
    while [ $# -gt 0 ]; do args+=(-n "$1" "$2"); shift 2; done
    echo "== $title"
    hyperfine -N --warmup 2 --runs 10 --export-json "$work/result.json" "${args[@]}" >/dev/null 2>&1 ||
        hyperfine --warmup 2 --runs 10 --export-json "$work/result.json" "${args[@]}" >/dev/null
    python3 - "$work/result.json" "$first" "$goal" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
first, goal = sys.argv[2], sys.argv[3]
r = {x["command"]: x["mean"] for x in results}
low = {x["command"]: x["min"] for x in results}  # the least disturbed run of each
d = r.pop(first)
dl = low.pop(first)
best = min(r, key=r.get)
for name, t in sorted(r.items(), key=lambda kv: kv[1]):
    print(f"  {name:8s} {t*1000:8.1f} ms (min {low[name]*1000:6.1f})   {first}/{name} = {d/t:.2f}")
print(f"  {first:8s} {d*1000:8.1f} ms (min {dl*1000:6.1f})   ratio to the fastest ({best}) {d/r[best]:.2f}, "
      f"of the minimums {dl/low[best]:.2f} (goal <= {goal})")
PY
}

# peak_memory_kb COMMAND...: the peak resident memory of the command in KB
# (its output discarded); empty without /usr/bin/time.
peak_memory_kb() {
    [ -x /usr/bin/time ] || return 0
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 || true
}
