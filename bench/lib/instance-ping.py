#!/usr/bin/env python3
"""Measures how long Corvane's event loop goes without answering, from outside.

Every 20 ms it connects to the program's instance socket and sends a byte that
is not a request: the program reads it and hangs up on the GUI thread's next
turn of the event loop. The time from the byte to the hang-up is how long the
event loop made it wait. Each answered ping is written as one line,
"<wall clock s> <wait ms>", to the output file, so a script can read the
longest wait between two marks of its own (its `date +%s.%N` times).

Usage: instance-ping.py SOCKET OUTPUT   (runs until SIGTERM or SIGINT)
       instance-ping.py --longest OUTPUT FROM TO [PID]   (the longest wait
       that ended after FROM and began before TO, in ms, with the count of
       pings; it first waits, up to 20 minutes, until a ping begun after TO has
       been answered, so a wait still going at TO counts whole. It fails when
       the program, PID when given, ends first, or when no ping was answered
       between the marks: then nothing was measured)
"""
import os
import signal
import socket
import sys
import time

INTERVAL = 0.020


def answers(path):
    """(answered, waited ms) of every ping answered so far."""
    try:
        with open(path) as f:
            lines = [line.split() for line in f]
    except FileNotFoundError:
        return []
    return [(float(p[0]), float(p[1])) for p in lines if len(p) == 2]


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, IndexError):
        return False


def longest(path, start, end, pid=None):
    deadline = time.monotonic() + 1200
    while not any(answered - waited / 1000 > end for answered, waited in answers(path)):
        if pid is not None and not running(pid):
            sys.exit(f"instance-ping: the program ({pid}) ended before it answered after the step")
        if time.monotonic() > deadline:
            sys.exit("instance-ping: the program did not answer for 20 minutes after the step")
        time.sleep(0.05)
    worst, count = 0.0, 0
    for answered, waited in answers(path):
        began = answered - waited / 1000
        if answered >= start and began <= end:
            worst = max(worst, waited)
            count += 1
    if count == 0:
        sys.exit("instance-ping: no ping was answered between the marks: nothing was measured")
    print(f"{worst:.1f} {count}")


def ping(path, output):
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
                began = time.monotonic()
                s.connect(path)
                s.sendall(b"x")
                while s.recv(16):
                    pass
                ended = time.monotonic()
                s.close()
                out.write(f"{time.time():.4f} {(ended - began) * 1000:.2f}\n")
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
    elif len(sys.argv) == 3:
        ping(sys.argv[1], sys.argv[2])
    else:
        sys.exit(__doc__)
