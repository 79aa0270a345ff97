#!/usr/bin/env python3
"""Measures how long Corvane's event loop goes without answering, from outside.

Every 20 ms it connects to the program's instance socket and sends a byte that
is not a request: the program reads it and hangs up on the GUI thread's next
turn of the event loop. The time from the byte to the hang-up is how long the
event loop made it wait. Each answered ping is written as one line,
"<wall clock s> <wait ms>", to the output file, so a script can read the
longest wait between two marks of its own (its `date +%s.%N` times).

Given the program's PID, each line also says what the program did while the
ping waited, from the kernel's scheduler statistics (/proc/PID/task/*/schedstat):
"<wall clock s> <wait ms> <gui ran ms> <gui runnable ms> <others ran ms>
<pinger runnable ms>": the GUI thread's time on a CPU, its time runnable but
waiting for a CPU (the core busy with something else), the CPU time of the
program's other threads (the pool), and the time this pinger itself waited for a
CPU (a wait that is the pinger's, not the program's). What is left of the wait,
the GUI thread slept: it waited for something other than the CPU (the X server,
a lock, a thread of the pool), or the pinger was late.

Usage: instance-ping.py SOCKET OUTPUT [PID]   (runs until SIGTERM or SIGINT)
       instance-ping.py --longest OUTPUT FROM TO [PID]   (the longest wait
       that ended after FROM and began before TO, in ms, with the count of
       pings and, when the pings were taken with the PID, what the program did
       during that wait (ms: the GUI thread ran, was runnable, slept; the other
       threads ran; the pinger waited for a CPU); it first waits, up to 20 minutes, until a ping begun after
       TO has been answered, so a wait still going at TO counts whole. It fails
       when the program, PID when given, ends first, or when no ping was
       answered between the marks: then nothing was measured)
"""
import os
import signal
import socket
import sys
import time

INTERVAL = 0.020


def answers(path):
    """(answered, waited ms, [what the program did, ms]) of every ping answered so far."""
    try:
        with open(path) as f:
            lines = [line.split() for line in f]
    except FileNotFoundError:
        return []
    return [(float(p[0]), float(p[1]), [float(v) for v in p[2:]]) for p in lines if len(p) in (2, 6)]


def schedstat(pid):
    """(GUI thread's ns on a CPU, its ns runnable waiting for one, the other threads' ns on a CPU)."""
    gui_ran = gui_waited = others = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return None
    for tid in tasks:
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ran, waited = (int(v) for v in f.read().split()[:2])
        except (OSError, ValueError):
            continue
        if tid == str(pid):
            gui_ran, gui_waited = ran, waited
        else:
            others += ran
    try:
        with open("/proc/thread-self/schedstat") as f:
            pinger_waited = int(f.read().split()[1])
    except (OSError, ValueError):
        pinger_waited = 0
    return gui_ran, gui_waited, others, pinger_waited


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, IndexError):
        return False


def longest(path, start, end, pid=None):
    deadline = time.monotonic() + 1200
    while not any(answered - waited / 1000 > end for answered, waited, _ in answers(path)):
        if pid is not None and not running(pid):
            sys.exit(f"instance-ping: the program ({pid}) ended before it answered after the step")
        if time.monotonic() > deadline:
            sys.exit("instance-ping: the program did not answer for 20 minutes after the step")
        time.sleep(0.05)
    worst, count, did = 0.0, 0, []
    for answered, waited, during in answers(path):
        began = answered - waited / 1000
        if answered >= start and began <= end:
            if waited >= worst:
                worst, did = waited, during
            count += 1
    if count == 0:
        sys.exit("instance-ping: no ping was answered between the marks: nothing was measured")
    if did:
        ran, runnable, others, late = did
        slept = max(0.0, worst - ran - runnable)
        print(f"{worst:.1f} {count} {ran:.0f} {runnable:.0f} {slept:.0f} {others:.0f} {late:.0f}")
    else:
        print(f"{worst:.1f} {count}")


def ping(path, output, pid=None):
    running = True

    def stop(*_):
        nonlocal running
        running = False

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    with open(output, "w", buffering=1) as out:
        next_at = time.monotonic()
        while running:
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.settimeout(30)
                before = schedstat(pid) if pid else None
                began = time.monotonic()
                s.connect(path)
                s.sendall(b"x")
                while s.recv(16):
                    pass
                ended = time.monotonic()
                after = schedstat(pid) if pid else None
                s.close()
                did = ""
                if before and after:
                    did = "".join(f" {(b - a) / 1e6:.2f}" for a, b in zip(before, after))
                out.write(f"{time.time():.4f} {(ended - began) * 1000:.2f}{did}\n")
            except OSError:
                time.sleep(0.05)
            next_at += INTERVAL
            pause = next_at - time.monotonic()
            if pause > 0:
                time.sleep(pause)
            else:
                next_at = time.monotonic()


if __name__ == "__main__":
    if len(sys.argv) in (5, 6) and sys.argv[1] == "--longest":
        longest(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]) if len(sys.argv) == 6 else None)
    elif len(sys.argv) in (3, 4):
        ping(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else None)
    else:
        sys.exit(__doc__)
