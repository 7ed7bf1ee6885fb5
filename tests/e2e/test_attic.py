"""The attic: a caller's editor save and K keep the old messages; `news
deleted` lists them with when and which node; `news restore` puts each back
byte for byte, under its own number when it is free, else the next free one."""
import os
import re
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

MENU = "Enter your selection =>"
LIST = "], {R}, {Q} =>"
EDITOR = "{H}elp, C, D, E, I, K, R, S, T, Q =>"
# 12/22/2026 09:30:00 packed, worked out by hand: (126 << 9) | (11 << 5) | 21
# and (9 << 11) | (30 << 5).
DATE_WORD, TIME_WORD = 64885, 19392


def message(number, headline, text):
    return struct.pack("<HHh", DATE_WORD, TIME_WORD, number) + headline.ljust(30) + \
        struct.pack("<h", len(text)) + text


# Message 7: a CP437 headline byte and a blank line (byte 255) between two
# lines; message 3: one line of all 60 columns.
M7 = message(7, b"Caf\x82 news", b"First line".ljust(60) + b"\xff" + b"Last line".ljust(60))
M3 = message(3, b"Ferry times", b"x" * 59 + b"!")


def setup_run(setup, board, *args):
    r = subprocess.run([setup, *args], cwd=board, capture_output=True, timeout=60)
    assert r.returncode == 0, (args, r.returncode, r.stderr)
    return r.stdout.decode()


def read(board, name):
    with open(os.path.join(board, "MAIN", name), "rb") as f:
        return f.read()


def edit_then_kill(inkpost, board):
    caller = Caller(inkpost, board)
    caller.wait_for(MENU)
    caller.type("e")
    caller.wait_for(LIST)
    caller.type("1\r")  # message 7: its first line changed, saved
    caller.wait_for(EDITOR)
    caller.type("e")
    caller.wait_for("Enter line number to edit or {H} for headline=>")
    caller.type("1\r")
    caller.wait_for("New Line =>")
    caller.type("Changed line\r")
    caller.wait_for("Changed line")
    caller.type("s")
    caller.wait_for(LIST)
    caller.type("2\r")  # message 3: killed
    caller.wait_for(EDITOR)
    caller.type("k")
    caller.wait_for(LIST)
    caller.type("q\r")
    caller.wait_for(MENU)
    caller.type("q")
    assert caller.finish() == 0


def main():
    inkpost, setup = sys.argv[1], sys.argv[2]
    board = make_board(setup)
    try:
        with open(os.path.join(board, "MAIN", "QUARV.WP"), "wb") as f:
            f.write(M7 + M3)
        setup_run(setup, board, "set", "0", "--message-count", "2", "--next-message", "8")
        edit_then_kill(inkpost, board)
        edited = read(board, "QUARV.WP")
        # Message 7 with its new line and the save's stamp; message 3 gone.
        assert edited[4:] == message(7, b"Caf\x82 news", b"Changed line".ljust(60) + b"\xff" +
                                     b"Last line".ljust(60))[4:], edited

        # The attic: both old messages whole, each behind its 8 bytes of
        # when, node and why (2 replaced, 1 deleted), oldest first.
        attic = read(board, "ATTIC.WP")
        first, second = attic[:8], attic[8 + len(M7):16 + len(M7)]
        assert attic[8:8 + len(M7)] == M7 and attic[16 + len(M7):] == M3, attic
        assert struct.unpack("<hh", first[4:8]) == (0, 2), first
        assert struct.unpack("<hh", second[4:8]) == (0, 1), second

        listed = setup_run(setup, board, "news", "deleted").splitlines()
        stamp = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"
        assert len(listed) == 2, listed
        assert re.fullmatch(r"    3  2026-12-22 09:30:00  Ferry times  \(deleted %s, node 0\)"
                            % stamp, listed[0]), listed
        assert re.fullmatch(r"    7  2026-12-22 09:30:00  Caf\u00e9 news  \(replaced %s, node 0\)"
                            % stamp, listed[1]), listed

        said = setup_run(setup, board, "news", "restore", "3")
        assert said == "restored message 3 of conference 0 (Main Board)\n", said
        assert read(board, "QUARV.WP") == edited + M3
        # 7 is the edited message's: the old one comes back as the next free number.
        said = setup_run(setup, board, "news", "restore", "7")
        assert said == "restored message 7 of conference 0 (Main Board) as message 8 " \
                       "(7 is in use)\n", said
        assert read(board, "QUARV.WP") == edited + M3 + M7[:4] + struct.pack("<h", 8) + M7[6:]
        assert setup_run(setup, board, "news", "deleted") == ""
        assert "message-count: 3" in setup_run(setup, board, "show", "0")
        with open(os.path.join(board, "inkpost.log")) as f:
            log = f.read()
        assert 'restore by inkpost-setup: conference "Main Board", message 3, "Ferry times"' \
            in log, log
        assert 'restore by inkpost-setup: conference "Main Board", message 8, "Caf\u00e9 news"' \
            in log, log

        # Nothing to restore: refused, nothing changed.
        r = subprocess.run([setup, "news", "restore", "3"], cwd=board, capture_output=True)
        assert r.returncode == 2, r
        assert b"conference 0 (Main Board) keeps no deleted message 3" in r.stderr, r.stderr
    finally:
        shutil.rmtree(board, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
