#!/usr/bin/env python3
"""Ctrl-K ends a display at once on a slow line: on a pty read at 240 bytes a
second (a 2400 bit/s modem), at most 4 KB of the bulletin reach the caller
after the key, the display's end follows, and the caller's screen shows no piece of
an escape sequence cut short. Run ten times as fast under faketime.
Usage: test_stop_key.py INKPOST INKPOST-SETUP
"""
import os
import select
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

SPEED = 10
RATE = 240  # bytes a second of the door's time
STEP = 0.05  # real seconds between reads
LINE = b"\x1b[1;33mBulletin line %05d\x1b[0;36m of a slow night\r\n"
# What the pty still holds after the door has flushed its output queue, and
# what the caller reads at his rate until the door has read the key: it
# looks at the line at least once a second while a send waits.
MOST_AFTER_KEY = 4096 + 2 * RATE + len(LINE)
PATIENCE = 30  # real seconds for the end after the key: 300 of the door's


def read_at_rate(caller, seconds=None, until=None, start=0):
    """Takes RATE bytes a second (door time) until the time is up or until is seen."""
    each = int(RATE * SPEED * STEP)
    end = time.monotonic() + (seconds if seconds is not None else PATIENCE)
    while time.monotonic() < end:
        time.sleep(STEP)
        if select.select([caller.master], [], [], 0)[0]:
            try:
                data = os.read(caller.master, each)
            except OSError:
                return False
            caller.raw += data
            caller.stream.feed(data)
        if until is not None and caller.raw.find(until, start) >= 0:
            return True
    return False


def main(inkpost, setup):
    board = make_board(setup)
    with open(os.path.join(board, "MAIN", "NEWS.ANS"), "wb") as f:
        f.write(b"{" + b"".join(LINE % n for n in range(12000)))  # 570 KB
    caller = Caller(inkpost, board, faketime=["-f", "+0 x%d" % SPEED])
    try:
        caller.wait_for("Enter your selection =>")
        caller.send("d")
        caller.wait_for_bytes(b"{1}Ansi,  {2}Ascii =>")
        caller.send("1")
        read_at_rate(caller, seconds=1.0)
        assert b"Bulletin line 00010" in caller.raw, caller.raw[-200:]
        key_at = len(caller.raw)
        caller.send("\x0b")
        pressed = time.monotonic()
        seen = read_at_rate(caller, until=b"Press [", start=key_at)
        took = (time.monotonic() - pressed) * SPEED
        after = caller.raw[key_at:]
        last_line = after.rfind(b" of a slow night\r\n")
        bulletin_after = last_line + len(b" of a slow night\r\n") if last_line >= 0 else 0
        print("%d bytes of the bulletin after the key, the end prompt %s after %.0f s"
              % (bulletin_after, "shown" if seen else "not", took))
        assert seen, "no end prompt %d s (the door's) after the key; got %r" % (PATIENCE * SPEED, after[-300:])
        assert bulletin_after <= MOST_AFTER_KEY, bulletin_after
        caller.send(" ")
        assert read_at_rate(caller, until=b"Enter your selection =>", start=key_at)
        screen = caller.text()
        for piece in ("[0;", "[1;", ";36m", ";33m"):
            assert piece not in screen, "a sequence cut short shows: %r\n%s" % (piece, screen)
        caller.send("q")
        assert caller.finish(15) == 0
        print("1 passed, 0 failed")
    finally:
        if caller.process.poll() is None:
            caller.process.kill()
        shutil.rmtree(board, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
