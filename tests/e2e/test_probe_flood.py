#!/usr/bin/env python3
"""Asking the caller's terminal (the auto option) reads no more than its two
answers need: a caller who floods the line meanwhile leaves the door's
resident memory where it was, and is read on as any caller is. Before, the
probe kept everything sent in its second, hundreds of megabytes.
Usage: test_probe_flood.py INKPOST INKPOST-SETUP
"""
import os
import select
import shutil
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402

FLOOD_SECONDS = 1.5
RESIDENT_LIMIT_KB = 16 * 1024  # the door itself needs a few megabytes


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main(inkpost, setup):
    board = make_board(setup)
    ours, theirs = socket.socketpair()
    env = dict(os.environ, INKPOST_COM1="fd:%d,telnet,auto" % theirs.fileno(),
               INKPOST_CONSOLE="none")
    door = subprocess.Popen([inkpost], cwd=board, env=env, pass_fds=[theirs.fileno()],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    theirs.close()
    stop = threading.Event()
    sent = [0]

    def flood():
        chunk = b"7" * 65536
        ours.setblocking(False)
        while not stop.is_set():
            try:
                sent[0] += ours.send(chunk)
            except BlockingIOError:
                select.select([], [ours], [], 0.01)
            except OSError:
                return

    flooder = threading.Thread(target=flood)
    try:
        flooder.start()
        peak = 0
        end = time.monotonic() + FLOOD_SECONDS
        while time.monotonic() < end and door.poll() is None:
            if select.select([ours], [], [], 0.01)[0]:
                try:
                    ours.recv(65536)  # the door's output, so that it never waits on us
                except OSError:
                    break
            peak = max(peak, resident_kb(door.pid))
        stop.set()
        flooder.join()
        print("sent %d bytes in %.1f s; the door's resident peak %d KB"
              % (sent[0], FLOOD_SECONDS, peak))
        assert door.poll() is None, "the door ended"
        assert peak < RESIDENT_LIMIT_KB, "the door grew to %d KB" % peak
        ours.close()
        assert door.wait(timeout=15) == 0
        print("1 passed, 0 failed")
    finally:
        stop.set()
        if door.poll() is None:
            door.kill()
            door.wait()
        shutil.rmtree(board, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
