#!/usr/bin/env python3
"""A caller who takes a long bulletin slowly, but steadily, keeps the call.

The door gives up on a caller who takes nothing for 15 s. One who reads a
few hundred bytes a second takes something all the time, however full the
door's own queue is; the door must go on sending to him. Run ten times as
fast under faketime: 40 s of the door's time in 4 s.
Usage: test_slow_caller.py INKPOST INKPOST-SETUP
"""
import os
import select
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

DISPLAY_PROMPT = b"{1}Ansi,  {2}Ascii =>"
SPEED = 10
SECONDS = 4  # real seconds: 40 of the door's
BYTES_A_READ = 150
READ_GAP = 0.05  # real seconds: 300 bytes a second of the door's time


def main(inkpost, setup):
    board = make_board(setup)
    with open(os.path.join(board, "MAIN", "NEWS.ANS"), "wb") as f:
        # A bulletin that begins with "{" is shown without page pauses.
        f.write(b"{" + b"".join(b"Bulletin line %05d of a slow night\r\n" % n
                                for n in range(20000)))
    caller = Caller(inkpost, board, faketime=["-f", "+0 x%d" % SPEED])
    try:
        caller.wait_for("Enter your selection =>")
        caller.send("d")
        caller.wait_for_bytes(DISPLAY_PROMPT)
        caller.send("1")
        taken = 0
        end = time.monotonic() + SECONDS
        while time.monotonic() < end and caller.process.poll() is None:
            time.sleep(READ_GAP)
            ready, _, _ = select.select([caller.master], [], [], 0)
            if ready:
                try:
                    taken += len(os.read(caller.master, BYTES_A_READ))
                except OSError:
                    break
        assert caller.process.poll() is None, \
            "the door ended on a caller who took %d bytes in %d s" % (taken, SECONDS)
        assert taken > SECONDS / READ_GAP * BYTES_A_READ / 2, "the caller got %d bytes" % taken
        print("the caller took %d bytes in %d s, and the door goes on" % (taken, SECONDS))
    finally:
        if caller.process.poll() is None:
            caller.process.kill()
        caller.finish(5)
    with open(os.path.join(board, "inkpost.log"), encoding="latin-1") as f:
        log = f.read()
    assert "Lost Carrier" not in log, log
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
