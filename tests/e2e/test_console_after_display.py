#!/usr/bin/env python3
"""The sysop's screen after a long display to a fast caller.

The caller reads a bulletin of thousands of lines as fast as it comes while
the sysop's terminal (a second pty, read through pyte) is given the screen
only now and then; once the display waits for a key, the sysop must see what
the caller sees: the bulletin's last lines, the prompt, and the cursor
behind it. Usage: test_console_after_display.py INKPOST INKPOST-SETUP
"""
import os
import pty
import shutil
import sys
import threading
import time

import pyte

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

DISPLAY_PROMPT = b"{1}Ansi,  {2}Ascii =>"
END_OF_DISPLAY = b"Any Key\x1b[33m] To Continue"
LINES = 4000
WINDOW_ROWS = 23  # the sysop's rows above the two status rows
PATIENCE = 30


class ConsoleReader:
    """Reads the console's pty on a thread, into a screen of its own."""

    def __init__(self, master):
        self.master = master
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        self.lock = threading.Lock()
        self.running = True
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while self.running:
            try:
                data = os.read(self.master, 65536)
            except BlockingIOError:
                time.sleep(0.01)
                continue
            except OSError:
                return
            with self.lock:
                self.stream.feed(data)

    def snapshot(self):
        with self.lock:
            return list(self.screen.display), (self.screen.cursor.y, self.screen.cursor.x)

    def stop(self):
        self.running = False
        self.thread.join()


def main(inkpost, setup):
    board = make_board(setup)
    with open(os.path.join(board, "MAIN", "NEWS.ANS"), "wb") as f:
        # A bulletin that begins with "{" is shown without page pauses.
        f.write(b"{" + b"".join(b"Bulletin line %04d of the night\r\n" % n for n in range(LINES)))
    # The test keeps the console's slave open, so that its reads never see EIO
    # before the door has opened it.
    console, console_slave = pty.openpty()
    os.set_blocking(console, False)
    reader = ConsoleReader(console)
    failures = 0
    caller = None
    try:
        caller = Caller(inkpost, board,
                        env={"INKPOST_CONSOLE": os.ttyname(console_slave), "TERM": "xterm"})
        caller.wait_for("Enter your selection =>", seconds=PATIENCE)
        caller.send("d")
        at = caller.wait_for_bytes(DISPLAY_PROMPT, seconds=PATIENCE)
        caller.send("1")
        caller.wait_for_bytes(END_OF_DISPLAY, at, seconds=PATIENCE)
        caller.pump(0.2)
        seen = caller.screen.display[-WINDOW_ROWS:]
        cursor = (caller.screen.cursor.y - (25 - WINDOW_ROWS), caller.screen.cursor.x)
        assert any(b"line %04d" % (LINES - 1) in row.encode() for row in seen), seen
        deadline = time.monotonic() + PATIENCE
        while True:
            rows, console_cursor = reader.snapshot()
            if (rows[:WINDOW_ROWS], console_cursor) == (seen, cursor):
                break
            if time.monotonic() > deadline:
                raise AssertionError("the sysop sees\n%s\ncursor %s; the caller sees\n%s\n"
                                     "cursor %s" % ("\n".join(rows), console_cursor,
                                                    "\n".join(seen), cursor))
            time.sleep(0.05)
        caller.send(" ")
        caller.wait_for("Enter your selection =>", seconds=PATIENCE)
    except AssertionError as e:
        failures += 1
        print("FAIL:", e)
    finally:
        if caller and caller.process.poll() is None:
            caller.process.kill()
            caller.process.wait()
        reader.stop()
        os.close(console)
        os.close(console_slave)
        shutil.rmtree(board, ignore_errors=True)
    print(f"{1 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
