#!/usr/bin/env python3
"""A line without options, as under a BBS that converts the door's output
for each caller itself: one caller types UTF-8 and another code page 437,
and what both typed is stored in code page 437; with the cp437 option the
bytes are stored as they came.
Usage: test_typed_text.py INKPOST INKPOST-SETUP
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

MENU = "Enter your selection =>"


def add(inkpost, setup, line_options, typed):
    """Adds a message whose one line is typed as bytes; returns that line as stored."""
    board = make_board(setup)
    try:
        c = Caller(inkpost, board, line_options=line_options)
        c.wait_for(MENU)
        c.type("a")
        c.wait_for("  1 =>")
        os.write(c.master, typed + b"\r")
        c.wait_for("  2 =>")
        c.type("\r")
        c.wait_for("{S}ave =>")
        c.type("s")
        c.wait_for("Type headline (25 chars) =>")
        c.type("Typed\r")
        c.wait_for(MENU)
        c.type("q")
        assert c.finish() == 0
        with open(os.path.join(board, "MAIN", "QUARV.WP"), "rb") as f:
            return f.read()[38:].rstrip(b" ")
    finally:
        shutil.rmtree(board, ignore_errors=True)


def main(inkpost, setup):
    try:
        # "café ½", then a DEL after "ü", and an emoji and a euro sign that
        # code page 437 lacks: a question mark each.
        utf8 = b"caf\xc3\xa9 \xc2\xbd x\xc3\xbc\x7f \xf0\x9f\xa6\x89\xe2\x82\xac!"
        assert add(inkpost, setup, "", utf8) == b"caf\x82 \xab x ??!", "UTF-8 typist"
        # Box drawing whose pairs spell UTF-8 characters CP437 lacks (CD BB is
        # U+037B), and shades: all kept as typed.
        cp437 = b"caf\x82 \xab x\x81\x7f \xc9\xcd\xbb \xc4\xbf \xb0\xb1\xb2!"
        assert add(inkpost, setup, "", cp437) == \
            b"caf\x82 \xab x \xc9\xcd\xbb \xc4\xbf \xb0\xb1\xb2!", "CP437 typist"
        assert add(inkpost, setup, ",cp437", b"caf\xc3\xa9") == b"caf\xc3\xa9", "cp437 line"
        print("1 passed, 0 failed")
        return 0
    except AssertionError as e:
        print("FAIL:", e)
        print("1 failed")
        return 1


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
