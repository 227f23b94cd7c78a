#!/usr/bin/env bash
# Start-up and idle cost of the full-screen shell.
#
#   bench/shell_start.sh [BUILD_DIR] [COUNT]
#
# Runs drav on a pseudo-terminal of 80 x 25 in a directory of COUNT files
# (default 10,000) and reports
#   - the time from starting drav to its first full screen (everything
#     with its scroll bar drawn), median of several runs (goal: < 100 ms);
#   - the processor time drav uses while idle for 10 s, from the utime and
#     stime of /proc/<pid>/stat (goal: < 1 % of a core).
. "$(dirname "$0")/common.sh"
build=${1:-build}
count=${2:-10000}
drav=$(bench_program drav)
need python3

bench_work
make_flat_dir "$work/many" "$count"
export TERM=xterm-256color
python3 - "$drav" "$work/many" <<'PY'
import fcntl, os, pty, select, signal, statistics, struct, sys, termios, time

drav, directory = sys.argv[1], sys.argv[2]

def start():
    t0 = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(directory)
        os.execv(drav, [drav])
    return pid, fd, t0

def read_until(fd, marker, timeout):
    seen, deadline = b"", time.monotonic() + timeout
    while time.monotonic() < deadline:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                seen += os.read(fd, 65536)
            except OSError:
                break
            if marker in seen:
                return True
    return False

def drain(fd, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        r, _, _ = select.select([fd], [], [], deadline - time.monotonic())
        if r:
            try:
                os.read(fd, 65536)
            except OSError:
                return

def stop(pid, fd):
    os.write(fd, b"\x1bq")  # Alt+Q
    drain(fd, 0.3)
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)

def cpu_ticks(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime

times = []
for run in range(7):
    pid, fd, t0 = start()
    # The scroll bar is the last piece of the first screen (the main loop draws it).
    if not read_until(fd, "\u25bc".encode(), 10):
        sys.exit("drav did not show its screen")
    times.append((time.monotonic() - t0) * 1000)
    if run < 6:
        stop(pid, fd)

print(f"start-up to the first full screen, {os.path.basename(directory)}: "
      f"median {statistics.median(times):.1f} ms (min {min(times):.1f}, max {max(times):.1f}; goal < 100 ms)")

drain(fd, 1.0)
hz = os.sysconf("SC_CLK_TCK")
before, t_before = cpu_ticks(pid), time.monotonic()
drain(fd, 10.0)
used = (cpu_ticks(pid) - before) / hz
elapsed = time.monotonic() - t_before
print(f"idle for {elapsed:.1f} s: {used * 1000:.0f} ms of processor time = "
      f"{100 * used / elapsed:.2f} % of a core (goal < 1 %)")
stop(pid, fd)
PY
