#!/usr/bin/env python3
"""Measures how long Corvane's event loop goes without answering, from outside.

Every 20 ms it connects to the program's instance socket and sends a byte that
is not a request: the program reads it and hangs up on the GUI thread's next
turn of the event loop. The time from the byte to the hang-up is how long the
event loop made it wait. Each answered ping is written as one line,
"<wall clock s> <wait ms>", to the output file, so a script can read the
longest wait between two marks of its own (its `date +%s.%N` times).

Usage: instance-ping.py SOCKET OUTPUT   (runs until SIGTERM or SIGINT)
       instance-ping.py --longest OUTPUT FROM TO   (the longest wait that
       ended after FROM and began before TO, in ms, with the count of pings)
"""
import signal
import socket
import sys
import time

INTERVAL = 0.020


def longest(path, start, end):
    worst, count = 0.0, 0
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) != 2:
                continue
            answered, waited = float(parts[0]), float(parts[1])
            began = answered - waited / 1000
            if answered >= start and began <= end:
                worst = max(worst, waited)
                count += 1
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
    if len(sys.argv) == 5 and sys.argv[1] == "--longest":
        longest(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]))
    elif len(sys.argv) == 3:
        ping(sys.argv[1], sys.argv[2])
    else:
        sys.exit(__doc__)
