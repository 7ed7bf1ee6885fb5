"""inkpost-setup news beside the door: an add from a script racing a caller's
adds on the same conference, an export read against the door's own list and
message files, and a rebuild against the door's R."""
import json
import os
import shutil
import struct
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

FAKETIME = "2026-12-22 09:30:00"
# 12/22/2026 and 09:30:00 as the message file packs them, worked out by hand:
# (126 << 9) | (11 << 5) | 21 and (9 << 11) | (30 << 5).
DATE_WORD, TIME_WORD = 64885, 19392
BLANK_LINE = b"\xff"


def message(number, headline, text):
    return struct.pack("<HHh", DATE_WORD, TIME_WORD, number) + headline.ljust(30) + \
        struct.pack("<h", len(text)) + text


def line(text):
    return text.ljust(60)


# Message 7: a CP437 headline (e acute 0x82, double rule 0xCD), a blank line
# stored as the byte 255 between two lines; message 3: a line of all 60 columns.
MESSAGES = (message(7, b"Caf\x82 \xcd\xcd news", line(b"First line") + BLANK_LINE +
                    line(b"Last line, after the blank one")) +
            message(3, b"Plain \"quoted\" \\ news", line(b"x" * 59 + b"!")))
EXPORTED = [
    {"conference": 0, "number": 7, "date": "2026-12-22", "time": "09:30:00",
     "headline": "Caf\u00e9 \u2550\u2550 news",
     "lines": ["First line", "", "Last line, after the blank one"]},
    {"conference": 0, "number": 3, "date": "2026-12-22", "time": "09:30:00",
     "headline": "Plain \"quoted\" \\ news", "lines": ["x" * 59 + "!"]},
]


def setup_run(setup, board, *args, stdin=b"", faketime=None):
    command = [setup, *args]
    if faketime:
        command = ["faketime", faketime, *command]
    r = subprocess.run(command, cwd=board, input=stdin, capture_output=True, timeout=60)
    assert r.returncode == 0, (args, r.returncode, r.stderr)
    return r.stdout


def board_with_messages(setup):
    board = make_board(setup)
    with open(os.path.join(board, "MAIN", "QUARV.WP"), "wb") as f:
        f.write(MESSAGES)
    setup_run(setup, board, "set", "0", "--message-count", "2", "--next-message", "8",
              "--trailer", "12")
    return board


def quit_door(caller):
    caller.send("q")
    caller.wait_for("Returning to Inkpost Demo BBS.")
    assert caller.finish() == 0


def export_matches_the_door(inkpost, setup):
    board = board_with_messages(setup)
    try:
        exported = json.loads(setup_run(setup, board, "news", "export"))
        assert exported == EXPORTED, exported

        caller = Caller(inkpost, board)
        caller.wait_for("Enter your selection =>")
        caller.send("e")
        caller.wait_for("], {R}, {Q} =>")
        with open(os.path.join(board, "headline.txt"), "rb") as f:
            listed = f.read().decode("cp437").split("\r\n")[3:-1]
        # Columns 11-13 the number, 19-48 the headline (the list line's layout).
        assert [(int(row[10:13]), row[18:48].rstrip()) for row in listed] == \
            [(m["number"], m["headline"]) for m in exported], listed
        for index, m in enumerate(exported, 1):
            caller.send("%d\r" % index)
            caller.wait_for("{H}elp, C, D, E, I, K, R, S, T, Q =>")
            with open(os.path.join(board, "Msg.Txt"), "rb") as f:
                shown = f.read().decode("cp437").split("\r\n")
            assert shown[1].startswith("Headline: " + m["headline"]), shown
            assert [row[7:].rstrip() for row in shown[3:-1]] == m["lines"], shown
            caller.send("q")
            caller.wait_for("], {R}, {Q} =>")
        caller.send("q\r")
        caller.wait_for("Enter your selection =>")
        quit_door(caller)
    finally:
        shutil.rmtree(board, ignore_errors=True)


def rebuild_matches_r(inkpost, setup):
    board = board_with_messages(setup)
    copy = board + "-copy"
    try:
        shutil.copytree(board, copy)
        caller = Caller(inkpost, board, faketime=FAKETIME)
        caller.wait_for("Enter your selection =>")
        start = len(caller.raw)
        caller.send("r")
        at = caller.wait_for_bytes(b"     # 3 Building..", start)
        caller.wait_for_bytes(b" Enter your selection => ", at)
        quit_door(caller)

        out = setup_run(setup, copy, "news", "rebuild", faketime=FAKETIME)
        assert out == b"conference 0 (Main Board): 2 of 2 messages built\n", out
        for name in ("NEWS.ANS", "NEWS.ASC", "NOTICE.ANS", "NOTICE.ASC"):
            with open(os.path.join(board, "MAIN", name), "rb") as f:
                by_r = f.read()
            with open(os.path.join(copy, "MAIN", name), "rb") as f:
                by_setup = f.read()
            assert by_r.count(b"\x0c") == 2, name
            assert by_setup == by_r, name
    finally:
        shutil.rmtree(board, ignore_errors=True)
        shutil.rmtree(copy, ignore_errors=True)


def add_races_the_door(inkpost, setup):
    board = make_board(setup)
    door_adds, script_adds = 10, 40
    try:
        caller = Caller(inkpost, board)
        caller.wait_for("Enter your selection =>")
        failures = []

        def script():
            for k in range(script_adds):
                r = subprocess.run([setup, "news", "add", "--headline", "Script %d" % k],
                                   cwd=board, input=b"From a script\n", capture_output=True,
                                   timeout=60)
                if r.returncode != 0:
                    failures.append(r.stderr)

        adder = threading.Thread(target=script)
        adder.start()
        for k in range(door_adds):
            start = len(caller.raw)
            caller.send("a")
            caller.wait_for_bytes(b"  1 => ", start)
            caller.send("From the door\r")
            caller.wait_for_bytes(b"  2 => ", start)
            caller.send("\r")
            caller.wait_for_bytes(b"{S}ave => ", start)
            caller.send("s")
            caller.wait_for_bytes(b"Type headline (25 chars) => ", start)
            caller.send("Door %d\r" % k)
            caller.wait_for_bytes(b" Enter your selection => ", start + 1, seconds=30)
        adder.join()
        quit_door(caller)
        assert failures == [], failures

        exported = json.loads(setup_run(setup, board, "news", "export"))
        headlines = sorted(m["headline"] for m in exported)
        assert headlines == sorted(["Door %d" % k for k in range(door_adds)] +
                                   ["Script %d" % k for k in range(script_adds)]), headlines
        numbers = [m["number"] for m in exported]
        assert sorted(numbers) == list(range(1, door_adds + script_adds + 1)), numbers
        # The record's counters agree with the file.
        assert setup_run(setup, board, "check") == b""
    finally:
        shutil.rmtree(board, ignore_errors=True)


def word_processor_text(setup):
    """An em dash, curly quotes and an ellipsis become plain; a snowman is
    stored as ? with a warning and status 4, or refused with --strict."""
    board = make_board(setup)
    try:
        text = "Meet \u201chere\u201d\u2026\nsnow \u2603\n".encode("utf-8")
        headline = "Owls \u2014 late"
        r = subprocess.run([setup, "news", "add", "--headline", headline], cwd=board, input=text,
                           capture_output=True, timeout=60)
        assert r.returncode == 4, (r.returncode, r.stderr)
        assert r.stderr == (b"inkpost-setup: warning: the text, line 2, column 6: U+2603 has no "
                            b"code page 437 form; stored as ?\n"), r.stderr
        said = r.stdout.decode().split()
        assert said[:2] == ["added", "message"] and said[3:] == ["to", "conference", "0", "(Main",
                                                                  "Board)"], said
        number = said[2]
        shown = setup_run(setup, board, "news", "show", number).decode("utf-8")
        assert shown.splitlines()[0].endswith("  Owls - late"), shown
        assert shown.splitlines()[1:] == ['Meet "here"...', "snow ?"], shown

        r = subprocess.run([setup, "news", "add", "--strict", "--headline", headline], cwd=board,
                           input=text, capture_output=True, timeout=60)
        assert r.returncode == 2, (r.returncode, r.stderr)
        assert b"line 2, column 6: U+2603" in r.stderr, r.stderr
        listed = setup_run(setup, board, "news", "list").decode("utf-8").splitlines()
        assert len(listed) == 1, listed
    finally:
        shutil.rmtree(board, ignore_errors=True)


def main(inkpost, setup):
    export_matches_the_door(inkpost, setup)
    rebuild_matches_r(inkpost, setup)
    add_races_the_door(inkpost, setup)
    word_processor_text(setup)
    print("4 passed, 0 failed")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
