#!/usr/bin/env python3
"""A caller who stops reading in the middle of a long bulletin is gone 15 s
after the last byte he took, not 15 s after the door's own queue and the
line's buffers have filled. Run ten times as fast under faketime. The pty
and a Unix socket stand in for the lines whose buffers differ.
Usage: test_send_stall.py INKPOST INKPOST-SETUP
"""
import os
import select
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

DISPLAY_PROMPT = b"{1}Ansi,  {2}Ascii =>"
SPEED = 10
LIMIT = 15.0  # the door's seconds from the last byte taken
FAREWELL = 1.0  # the pause of the farewell, before the door ends
SLACK = 3.0  # the door's seconds: a loaded machine, a pty that takes bytes late


class SocketCaller:
    def __init__(self, inkpost, board):
        ours, theirs = socket.socketpair()
        # A small buffer, as a BBS may set it: the door then sees the caller's
        # reads within a few kilobytes, not a quarter of a large buffer late.
        theirs.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 16384)
        env = dict(os.environ, INKPOST_COM1="stdio", INKPOST_CONSOLE="none")
        self.process = subprocess.Popen(
            ["faketime", "-f", "+0 x%d" % SPEED, inkpost], cwd=board, env=env, stdin=theirs,
            stdout=theirs, stderr=subprocess.DEVNULL)
        theirs.close()
        self.connection = ours
        self.master = ours.fileno()
        self.raw = b""

    def send(self, text):
        self.connection.sendall(text.encode("latin-1"))

    def wait_for_bytes(self, data, seconds=30):
        end = time.monotonic() + seconds
        while data not in self.raw:
            assert time.monotonic() < end, self.raw[-200:]
            if select.select([self.master], [], [], 0.05)[0]:
                self.raw += os.read(self.master, 65536)


def stalled(inkpost, board, kind):
    caller = Caller(inkpost, board, faketime=["-f", "+0 x%d" % SPEED]) if kind == "pty" \
        else SocketCaller(inkpost, board)
    try:
        caller.wait_for_bytes(b"Enter your selection =>")
        caller.send("d")
        caller.wait_for_bytes(DISPLAY_PROMPT)
        caller.send("1")
        # Read steadily for a while (fast enough that the line's buffers are
        # taken whole, not a socket buffer's piece held up), then take nothing more.
        end = time.monotonic() + 0.5
        while time.monotonic() < end:
            time.sleep(0.02)
            if select.select([caller.master], [], [], 0)[0]:
                os.read(caller.master, 4096)
        last = time.monotonic()
        assert caller.process.poll() is None
        caller.process.wait(timeout=float(os.environ.get("STALL_WAIT", (LIMIT + 30) / SPEED)))
        return (time.monotonic() - last) * SPEED
    finally:
        if caller.process.poll() is None:
            caller.process.kill()
            caller.process.wait()
        if kind == "pty":
            os.close(caller.master)
        else:
            caller.connection.close()


def main(inkpost, setup):
    board = make_board(setup)
    with open(os.path.join(board, "MAIN", "NEWS.ANS"), "wb") as f:
        f.write(b"{" + b"".join(b"Bulletin line %05d of a long night\r\n" % n
                                for n in range(40000)))
    log = os.path.join(board, "inkpost.log")
    failures = []
    for kind in ("pty", "socket"):
        if os.path.exists(log):
            os.remove(log)
        took = stalled(inkpost, board, kind)
        with open(log, encoding="latin-1") as f:
            ending = f.read().splitlines()[-1]
        print("%-7s the door ended %.1f s (its time) after the caller's last byte" % (kind, took))
        if not LIMIT - 1 <= took <= LIMIT + FAREWELL + SLACK:
            failures.append("%s: %.1f s" % (kind, took))
        if not ending.endswith("call end: Lost Carrier!, status 0"):
            failures.append("%s: %s" % (kind, ending))
    assert not failures, "\n".join(failures)
    print("2 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
