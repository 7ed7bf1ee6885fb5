#!/usr/bin/env python3
"""The auto line option: the door asks the caller's terminal before its
first screen. Three terminals, each a pyte screen on a real pty:
- a UTF-8 terminal that answers cursor position reports: the call is UTF-8
  both ways;
- a terminal that shows one cell per byte in code page 437 and answers:
  the call is code page 437;
- a terminal that never answers: the first menu comes in code page 437
  within two seconds.
The probe leaves no character on the screens that answered; what each
caller types ("é", a DEL after it) is stored in code page 437; the call
log says what was found and is valid UTF-8.
Usage: test_auto_terminal.py INKPOST INKPOST-SETUP
"""
import os
import shutil
import sys
import time

import pyte

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

MENU = "Enter your selection =>"
CLEAR = b"\x1b[2J"
FOUND_UTF8 = "caller's terminal: UTF-8 (it answered the cursor probe)"
FOUND_CP437 = "caller's terminal: code page 437 (it answered the cursor probe)"
FOUND_NOTHING = "caller's terminal: code page 437 (no answer to the cursor probe)"


class Cp437Feed:
    """A terminal that shows each byte as its code page 437 character."""

    def __init__(self, screen):
        self.stream = pyte.Stream(screen)

    def feed(self, data):
        self.stream.feed(data.decode("cp437"))


class Terminal(Caller):
    def __init__(self, inkpost, board, log, encoding, answers):
        self.encoding = encoding
        self.answers = answers
        super().__init__(inkpost, board, args=["--log", log], line_options=",auto")
        if encoding == "cp437":
            self.stream = Cp437Feed(self.screen)
        if answers:
            self.screen.write_process_input = self.answer

    def answer(self, text):
        os.write(self.master, text.encode("ascii"))

    def typed(self, text):
        os.write(self.master, text.encode(self.encoding))
        self.pump(0.05)

    def before_first_clear(self):
        """The screen as it stood when the door's first screen began."""
        screen = pyte.Screen(80, 25)
        stream = Cp437Feed(screen) if self.encoding == "cp437" else pyte.ByteStream(screen)
        stream.feed(self.raw[:self.raw.index(CLEAR)])
        return "".join(screen.display).strip()


def call(inkpost, setup, log, encoding, answers, headline):
    board = make_board(setup)
    try:
        start = time.monotonic()
        t = Terminal(inkpost, board, log, encoding, answers)
        t.wait_for(MENU, seconds=10)
        took = time.monotonic() - start
        if answers:
            assert t.before_first_clear() == "", repr(t.before_first_clear())
        t.type("a")
        t.wait_for("  1 =>")
        # A DEL after a two-byte character erases the one character.
        t.typed("Caf\u00e9\u00e9\x7f au lait\r")
        t.wait_for("  2 =>")
        assert "  1 => Caf\u00e9 au lait" in t.text().splitlines(), t.text()
        t.type("\r")
        t.wait_for("{S}ave =>")
        t.type("s")
        t.wait_for("Type headline (25 chars) =>")
        t.typed(headline + "\r")
        t.wait_for(MENU)
        t.type("e")
        t.wait_for("], {R}, {Q} =>")
        screen = t.text()
        assert "  1  \u2502   # " in screen, screen  # the list's bar, as this terminal shows it
        assert headline in screen, screen
        t.type("q\r")
        t.wait_for(MENU)
        t.type("q")
        assert t.finish() == 0
        with open(os.path.join(board, "MAIN", "QUARV.WP"), "rb") as f:
            messages = f.read()
        assert messages[38:] == b"Caf\x82 au lait".ljust(60), messages[38:]
        return took, t.raw, messages[6:36]
    finally:
        shutil.rmtree(board, ignore_errors=True)


def main(inkpost, setup):
    log = os.path.join(os.environ.get("TMPDIR", "/tmp"), "inkpost-auto-%d.log" % os.getpid())
    failed = 0
    try:
        _, raw, headline = call(inkpost, setup, log, "utf-8", True, "Caf\u00e9 news")
        assert b"\xe2\x94\x82" in raw and b"\xb3" not in raw, "not UTF-8 out"
        assert headline == b"Caf\x82 news".ljust(30), headline

        _, raw, headline = call(inkpost, setup, log, "cp437", True, "\u00bd price \u2502")
        assert b"\xb3" in raw and b"\xe2\x94\x82" not in raw, "not code page 437 out"
        assert headline == b"\xab price \xb3".ljust(30), headline

        took, raw, _ = call(inkpost, setup, log, "cp437", False, "Quiet")
        assert took < 2.0, "the first menu took %.2f s" % took
        assert b"\xb3" in raw, "not code page 437 out"

        with open(log, "rb") as f:
            text = f.read().decode("utf-8")  # raises on anything but UTF-8
        found = [line[line.index("caller's terminal:"):] for line in text.splitlines()
                 if "caller's terminal:" in line]
        assert found == [FOUND_UTF8, FOUND_CP437, FOUND_NOTHING], found
        assert '"Caf\u00e9 news"' in text and '"\u00bd price \u2502"' in text, text
        print("ok: UTF-8, code page 437 and a silent terminal")
    except AssertionError as e:
        print("FAIL:", e)
        failed = 1
    finally:
        if os.path.exists(log):
            os.remove(log)
    print("%d passed, %d failed" % (1 - failed, failed))
    return failed


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
