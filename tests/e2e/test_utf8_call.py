#!/usr/bin/env python3
"""A caller on a UTF-8 terminal (pyte decoding UTF-8) on a line with the utf8
option: the list's bar and the Newspaper border show as their characters,
typed accented letters are stored in code page 437, and every clear starts
at the top.
Usage: test_utf8_call.py INKPOST INKPOST-SETUP
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

MENU_PROMPT = "Enter your selection =>"
TITLE = "      Inkpost  1.0"


def first_line(caller):
    return caller.text().splitlines()[0]


def main(inkpost, setup):
    board = make_board(setup)
    try:
        caller = Caller(inkpost, board, faketime="2026-12-22 09:30:00", line_options=",utf8")
        caller.wait_for(MENU_PROMPT)
        assert first_line(caller) == TITLE, caller.text()

        caller.type("a")
        caller.wait_for("  1 =>")
        # "é" and "£" as a UTF-8 terminal sends them; "€" has no CP437 form: "?".
        caller.send("Caf\u00e9 au lait \u00a33 \u20ac\r", "utf-8")
        caller.wait_for("  2 =>")
        assert "  1 => Caf\u00e9 au lait \u00a33 ?" in caller.text().splitlines(), caller.text()
        caller.type("\r")
        caller.wait_for("{S}ave =>")
        caller.type("s")
        caller.wait_for("Type headline (25 chars) =>")
        caller.send("Caf\u00e9 news\r", "utf-8")
        caller.wait_for(MENU_PROMPT)

        caller.type("e")
        caller.wait_for("], {R}, {Q} =>")
        screen = caller.text()
        assert "  1  \u2502   # " in screen, screen  # the bar, 0xB3
        assert "Caf\u00e9 news" in screen, screen
        caller.type("q\r")
        caller.wait_for(MENU_PROMPT)
        assert first_line(caller) == TITLE, caller.text()

        start = len(caller.raw)
        caller.type("r")
        caller.wait_for_bytes(b" Enter your selection => ", start)
        caller.type("d")
        caller.wait_for("{1}Ansi,  {2}Ascii =>")
        caller.type("2")
        caller.wait_for("Press [Any Key] To Continue")
        screen = caller.text()
        assert " \u250c" + "\u2500" * 67 in screen, screen  # the Newspaper border
        assert "Caf\u00e9 au lait \u00a33" in screen, screen
        caller.type(" ")
        caller.wait_for(MENU_PROMPT)
        caller.type("q")
        caller.wait_for("Returning to Inkpost Demo BBS.")
        assert caller.finish() == 0
        assert b"\xc4" not in caller.raw, "a CP437 byte reached the UTF-8 terminal"
        assert caller.raw.startswith(b"\x1b[2J\x1b[H"), caller.raw[:20]  # the clear also homes

        with open(os.path.join(board, "MAIN", "QUARV.WP"), "rb") as f:
            messages = f.read()
        assert messages[6:36] == b"Caf\x82 news".ljust(30), messages[6:36]
        assert messages[38:] == b"Caf\x82 au lait \x9c3 ?".ljust(60), messages[38:]
        with open(os.path.join(board, "MAIN", "NEWS.ASC"), "rb") as f:
            assert f.read().startswith(b" \xda" + b"\xc4" * 67)  # the file stays CP437
        print("1 passed, 0 failed")
        return 0
    except AssertionError as e:
        print("FAIL:", e)
        print("1 failed")
        return 1
    finally:
        shutil.rmtree(board, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
