#!/usr/bin/env bash
# CPU time and peak memory of drav deleting COUNT marked files (Alt+W F0*.*,
# Del, Y) from a directory of 2 x COUNT files whose DESCRIPT.ION describes
# one file in ten, after copying COUNT others (Alt+C) to a directory in it. The DESCRIPT.ION of each directory is read once for the whole
# run, not once a file; before, the time grew with the files times the size
# of DESCRIPT.ION. Drives drav in its own tmux server at 80x24.
# Usage: bench/marked_delete.sh [BUILD_DIR] [COUNT]   (a build without sanitizers)
. "$(dirname "$0")/common.sh"
build=${1:-build}
count=${2:-10000}
drav=$(bench_program drav)
need python3 tmux /usr/bin/time

bench_work
python3 - "$work/dir" "$count" <<'PY'
import os, sys
d, n = sys.argv[1], int(sys.argv[2])
os.makedirs(d)
with open(os.path.join(d, "DESCRIPT.ION"), "w") as desc:
    for i in range(2 * n):
        name = f"{'FG'[i // n]}{i % n:06d}.TXT"
        open(os.path.join(d, name), "w").close()
        if i % 10 == 0: desc.write(f"{name.lower()} description of file {i}\r\n")
PY
mkdir "$work/dir/TO"
tmux="tmux -L drav-bench-$$"
trap '$tmux kill-server 2>/dev/null; rm -rf "$work"' EXIT

# run NAME KEYS... : starts drav on the directory, sends the keys (a pause
# after each), waits for NAME's condition, quits and prints the figures.
wait_screen() { for _ in $(seq 600); do $tmux capture-pane -p | grep -q "$1" && return; sleep 0.2; done; }
run() {
    local name=$1 done_when=$2; shift 2
    $tmux new-session -d -x 80 -y 24 \
        "/usr/bin/time -f '%U %S %M' -o $work/time $drav $work/dir; sleep 600"
    wait_screen "files in"
    for k in "$@"; do
        case $k in
            text:*) $tmux send-keys -l "${k#text:}" ;;
            *) $tmux send-keys "$k" ;;
        esac
        sleep 0.5
    done
    while ! eval "$done_when"; do sleep 0.2; done
    sleep 1
    $tmux send-keys M-q
    while [ ! -s "$work/time" ]; do sleep 0.2; done
    read -r user sys peak < "$work/time"
    echo "$name: cpu $(echo "$user + $sys" | bc) s, peak $((peak / 1024)) MB"
    rm -f "$work/time"
    $tmux kill-server 2>/dev/null
}

# End selects a file (with a directory selected, Copy copies that tree); the
# tree window starts at the panel's directory, and TO is the line below it.
run "copy $count marked files" '[ "$(ls "$work/dir/TO" | wc -l)" -gt "$count" ]' \
    M-w text:G0*.* Enter End M-c Down Enter
run "delete $count marked files" '[ -z "$(ls "$work/dir" | grep ^F)" ]' \
    M-w text:F0*.* Enter End Delete Y
