#!/usr/bin/env python3
"""A telnet caller who floods the door with requests it refuses and reads
nothing: the door's memory stays where it was, and the call ends.

First the same refused request over and over (answered once: nothing piles
up), then the request taken back and made again (each time answered anew):
once the answers can no longer leave, the door reads no more, and a caller
who has taken nothing for 15 s is gone.
Usage: test_telnet_flood.py INKPOST INKPOST-SETUP
"""
import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402

WILL_NAWS = b"\xff\xfb\x1f"
WONT_NAWS = b"\xff\xfc\x1f"
REPEAT_SECONDS = 3
STALL_SECONDS = 15
# The door's own queues are 20 KB; a megabyte leaves room for the allocator.
RSS_GROWTH_LIMIT_KB = 1024


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def flood(door, connection, request, seconds, peak):
    """Sends request over and over for seconds, or until the door ends; returns bytes sent."""
    chunk = request * 1000
    sent = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end and door.poll() is None:
        try:
            sent += connection.send(chunk)
        except BlockingIOError:
            time.sleep(0.01)
        except OSError:
            break  # the door closed the line
        peak[0] = max(peak[0], rss_kb(door.pid) if door.poll() is None else 0)
    return sent


def main(inkpost, setup):
    board = make_board(setup)
    log = os.path.join(board, "calls.log")
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    door = subprocess.Popen(
        [inkpost, "--line", "tcp:127.0.0.1:%d,telnet" % listener.getsockname()[1], "--console",
         "none", "--log", log], cwd=board, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    try:
        listener.settimeout(10)
        connection, _ = listener.accept()
        time.sleep(1)  # the door is at its menu; what it sent is never read
        connection.setblocking(False)
        start_kb = rss_kb(door.pid)
        peak = [start_kb]

        repeated = flood(door, connection, WILL_NAWS, REPEAT_SECONDS, peak)
        assert door.poll() is None, "the door ended on a repeated request"
        print("repeated request: %d bytes taken, rss %d kB -> %d kB" % (repeated, start_kb, peak[0]))

        began = time.monotonic()
        toggled = flood(door, connection, WILL_NAWS + WONT_NAWS, STALL_SECONDS + 25, peak)
        try:
            door.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise AssertionError("the door still runs %.0f s into the flood" %
                                 (time.monotonic() - began))
        took = time.monotonic() - began
        print("requests taken back and made again: %d bytes, the door ended after %.1f s, "
              "rss peak %d kB" % (toggled, took, peak[0]))
        assert peak[0] - start_kb <= RSS_GROWTH_LIMIT_KB, \
            "the door grew from %d kB to %d kB" % (start_kb, peak[0])
        # Filling the socket buffers before the stall begins, the stall, then the farewell and
        # the last bytes' drain of at most 2 s each; a loaded machine fills the buffers slowly.
        assert STALL_SECONDS <= took < STALL_SECONDS + 20, "ended after %.1f s" % took
        with open(log, encoding="latin-1") as f:
            ends = [line for line in f if " call end: " in line]
        assert len(ends) == 1 and "Lost Carrier!" in ends[0], ends
        connection.close()
    finally:
        if door.poll() is None:
            door.kill()
            door.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
