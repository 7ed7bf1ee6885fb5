#!/usr/bin/env python3
"""A sysop's terminal that nobody reads holds nothing up.

The door's console is a pty whose other side the test never reads while the
caller goes through screen after screen: the caller gets every one, and a
hang-up still ends the door through "Lost Carrier!" with status 0.
Usage: test_unread_console.py INKPOST INKPOST-SETUP
"""
import os
import pty
import shutil
import sys
import time

import pyte

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

MENU_PROMPT = b"Enter your selection => "
HELP_TITLE = b"Main Menu Help"
SCREENS = 12  # far more than a pty's buffer holds of full repaints
# Bounds waits for what is due, so a fault fails instead of hanging; a loaded
# machine may take long to show it, a hung door never does.
PATIENCE = 30


def read_console(master, seconds):
    """What the console's terminal shows after reading it for a while."""
    screen = pyte.Screen(80, 25)
    stream = pyte.ByteStream(screen)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            data = os.read(master, 65536)
        except BlockingIOError:
            time.sleep(0.02)
            continue
        except OSError:
            break
        if not data:
            break
        stream.feed(data)
    return "\n".join(line.rstrip() for line in screen.display)


def main(inkpost, setup):
    board = make_board(setup)
    console, console_slave = pty.openpty()
    console_name = os.ttyname(console_slave)
    os.close(console_slave)
    os.set_blocking(console, False)
    failures = 0
    caller = None
    try:
        caller = Caller(inkpost, board,
                        env={"INKPOST_CONSOLE": console_name, "TERM": "xterm"})
        caller.wait_for("Enter your selection =>", seconds=PATIENCE)
        for n in range(SCREENS):
            start = len(caller.raw)
            caller.send("h")
            at = caller.wait_for_bytes(HELP_TITLE, start, seconds=PATIENCE)
            # Any key leaves the help; the menu is painted again in full.
            caller.wait_for_bytes(b"Press", at, seconds=PATIENCE)
            caller.send(" ")
            caller.wait_for_bytes(MENU_PROMPT, at, seconds=PATIENCE)

        os.close(caller.master)
        hung_up = time.monotonic()
        # The sysop looks again: the screen he is given says why the door ends.
        shown = read_console(console, PATIENCE)
        status = caller.process.wait(timeout=PATIENCE)
        took = time.monotonic() - hung_up
        assert "Lost Carrier!" in shown, shown
        assert status == 0, status
        assert took < 4, f"the door took {took:.1f} s to end"
        print(f"the door ended {took:.2f} s after the hang-up")
    except AssertionError as e:
        failures += 1
        print("FAIL:", e)
    finally:
        if caller and caller.process.poll() is None:
            caller.process.kill()
        os.close(console)
        shutil.rmtree(board, ignore_errors=True)
    print(f"{1 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
