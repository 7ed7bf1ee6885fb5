#!/usr/bin/env python3
"""A BBS's stdio door on a pty gets descriptors 0, 1 and 2 on it: standard
error is then the caller's line, and nothing meant for the sysop may reach
the caller. A --board that is not there, and a SIGTERM at the menu, are told
in the call log only; the caller's screen holds no "inkpost:" line.
Usage: test_stderr_on_line.py INKPOST INKPOST-SETUP
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from caller import CallerLine, make_board  # noqa: E402


def run(inkpost, board, log, *args, stop=None):
    line = CallerLine()
    tty = os.open(line.slave_name, os.O_RDWR | os.O_NOCTTY)
    door = subprocess.Popen(
        [inkpost, "--line", "stdio,cp437", "--console", "none", "--log", log, *args], cwd=board,
        stdin=tty, stdout=tty, stderr=tty)
    os.close(tty)
    try:
        if stop:
            line.wait_for("Enter your selection =>")
            door.send_signal(stop)
        status = door.wait(timeout=30)
        line.pump(0.5)
    finally:
        if door.poll() is None:
            door.kill()
        os.close(line.master)
    events = []
    if os.path.exists(log):
        with open(log, encoding="latin-1") as f:
            events = [l[20:] for l in f.read().splitlines()]
        os.remove(log)
    return status, line.raw, events


def main(inkpost, setup):
    board = make_board(setup)
    scratch = tempfile.mkdtemp(prefix="inkpost-e2e-stderr-")
    log = os.path.join(scratch, "calls.log")
    failures = []
    try:
        missing = os.path.join(scratch, "no-board")
        status, seen, events = run(inkpost, scratch, log, "--board", missing)
        print("--board missing:", status, seen, events)
        if status != 1 or b"inkpost:" in seen or b"No such file" in seen:
            failures.append("--board missing: status %d, the caller saw %r" % (status, seen))
        if events != ["node 0 call end: --board %s: No such file or directory, status 1"
                      % missing]:
            failures.append("--board missing: log %r" % events)

        status, seen, events = run(inkpost, board, log, stop=signal.SIGTERM)
        print("SIGTERM:", status, seen[-120:], events[-1:])
        if status != 0 or b"inkpost:" in seen or b"ended by a signal" in seen:
            failures.append("SIGTERM: status %d, the caller saw %r" % (status, seen[-200:]))
        if not events or "call end: ended by a signal" not in events[-1]:
            failures.append("SIGTERM: log %r" % events)
        assert not failures, "\n".join(failures)
        print("2 passed, 0 failed")
    finally:
        shutil.rmtree(board, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
