#!/usr/bin/env python3
"""Sixty keys in one write on the sysop's terminal, four times what the
keyboard buffer holds, all arrive with no further key pressed: at a line
prompt, and in a chat, where the caller receives every one of them.
Usage: test_sysop_paste.py INKPOST INKPOST-SETUP
"""
import os
import pty
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

PASTED = "Pasted by the sysop: sixty keys at once, four buffers full!!"
F10 = "\x1b[21~"
PATIENCE = 30


def main(inkpost, setup):
    assert len(PASTED) == 60
    board = make_board(setup)
    console, console_slave = pty.openpty()
    console_name = os.ttyname(console_slave)
    os.close(console_slave)
    os.set_blocking(console, False)
    caller = Caller(inkpost, board, env={"INKPOST_CONSOLE": console_name, "TERM": "xterm"})
    failures = 0

    def drain_console():
        try:
            while os.read(console, 65536):
                pass
        except (BlockingIOError, OSError):
            pass

    def pasted_reaches_caller(what):
        nonlocal failures
        start = len(caller.raw)
        os.write(console, PASTED.encode())
        end = time.monotonic() + 5
        while time.monotonic() < end and PASTED.encode() not in caller.raw[start:]:
            caller.pump(0.05)
            drain_console()
        if PASTED.encode() in caller.raw[start:]:
            print("ok:", what)
        else:
            failures += 1
            print("FAIL: %s: the caller got %r" % (what, caller.raw[start:]))

    try:
        caller.wait_for("Enter your selection =>", seconds=PATIENCE)
        caller.type("a")
        caller.wait_for("  1 =>", seconds=PATIENCE)
        pasted_reaches_caller("at the line prompt")
        caller.type("\r")
        caller.wait_for("  2 =>", seconds=PATIENCE)
        os.write(console, F10.encode())
        caller.pump(1.0)
        drain_console()
        pasted_reaches_caller("in a chat")
    finally:
        caller.process.terminate()
        caller.finish(seconds=10)
        os.close(console)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
