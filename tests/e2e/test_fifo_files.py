#!/usr/bin/env python3
"""No file can hold the door or the set-up tool: a FIFO where either opens a
file is refused (open() never waits, and SIGTERM still ends the door), and a
symbolic link at the working file TEST.WP brings no foreign byte into
QUARV.WP.
Usage: test_fifo_files.py INKPOST INKPOST-SETUP
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

MENU = "Enter your selection =>"
FOREIGN = b"FOREIGN BYTES OF ANOTHER FILE"
PATIENCE = 10  # a refused file is answered at once; a wait in open() never is


def add_message(caller):
    caller.type("a")
    caller.wait_for("  1 =>", seconds=PATIENCE)
    caller.type("Line of the day\r")
    caller.wait_for("  2 =>", seconds=PATIENCE)
    caller.type("\r")
    caller.wait_for("{S}ave =>", seconds=PATIENCE)
    caller.type("s")
    caller.wait_for("Type headline (25 chars) =>", seconds=PATIENCE)
    caller.type("Fifo day\r")
    caller.pump(1.0)


def show_bulletin(caller):
    caller.type("d")
    caller.wait_for("{2}Ascii =>", seconds=PATIENCE)
    caller.type("2")
    caller.pump(1.0)


def terminated(caller, what):
    """The door ends on SIGTERM within a few seconds: it is not stuck in open()."""
    caller.process.send_signal(signal.SIGTERM)
    try:
        caller.process.wait(timeout=3)
    except subprocess.TimeoutExpired:
        raise AssertionError("%s: SIGTERM did not end the door" % what)
    finally:
        caller.finish(seconds=1)


def fifo(path):
    if os.path.lexists(path):
        os.remove(path)
    os.mkfifo(path)


def door_case(inkpost, setup, name, prepare, act, shown):
    board = make_board(setup)
    try:
        log = os.path.join(board, "calls.log")
        prepare(board)
        caller = Caller(inkpost, board, env={"INKPOST_LOG": log})
        caller.wait_for(MENU, seconds=PATIENCE)
        act(caller)
        caller.wait_for(shown, seconds=PATIENCE)
        terminated(caller, name)
        return board
    except Exception:
        shutil.rmtree(board, ignore_errors=True)
        raise


def start_case(inkpost, setup, name, relative):
    """A FIFO at a file read at start: the door ends at once, as for a file it cannot read."""
    board = make_board(setup)
    try:
        fifo(os.path.join(board, relative))
        door = subprocess.run([inkpost], cwd=board, env=dict(os.environ, INKPOST_CONSOLE="none",
                                                             INKPOST_COM1="stdio"),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=PATIENCE)
        assert door.returncode in (0, 1), "%s: status %d" % (name, door.returncode)
    finally:
        shutil.rmtree(board, ignore_errors=True)


def tool_case(setup, name, relative, args):
    board = make_board(setup)
    try:
        fifo(os.path.join(board, relative))
        tool = subprocess.run([setup, *args], cwd=board, capture_output=True, timeout=PATIENCE)
        assert tool.returncode != 0 and tool.stderr, "%s: status 0" % name
    finally:
        shutil.rmtree(board, ignore_errors=True)


def main(inkpost, setup):
    failures = 0
    outside = tempfile.mkdtemp(prefix="inkpost-outside-")
    victim = os.path.join(outside, "victim")
    with open(victim, "wb") as f:
        f.write(FOREIGN)

    def linked_test_wp(board):
        os.symlink(victim, os.path.join(board, "MAIN", "TEST.WP"))

    def check_linked(board):
        with open(os.path.join(board, "MAIN", "QUARV.WP"), "rb") as f:
            stored = f.read()
        assert b"Line of the day" in stored, "the message was not saved"
        assert b"FOREIGN" not in stored, "QUARV.WP holds the linked file's bytes"
        with open(victim, "rb") as f:
            assert f.read() == FOREIGN, "the linked file was changed"

    door_cases = [
        ("FIFO at QUARV.WP", lambda b: fifo(os.path.join(b, "MAIN", "QUARV.WP")), add_message,
         "Message file is busy or cannot be reached. Nothing saved.", None),
        ("FIFO at TEST.WP", lambda b: fifo(os.path.join(b, "MAIN", "TEST.WP")), add_message, MENU,
         None),
        ("FIFO at TEST1.WP", lambda b: fifo(os.path.join(b, "MAIN", "TEST1.WP")), add_message,
         MENU, None),
        ("FIFO at the bulletin", lambda b: fifo(os.path.join(b, "MAIN", "NEWS.ASC")),
         show_bulletin, MENU, None),
        ("FIFO at the call log", lambda b: fifo(os.path.join(b, "calls.log")), add_message, MENU,
         None),
        ("symlinked TEST.WP", linked_test_wp, add_message, MENU, check_linked),
    ]
    def attempt(label, run):
        try:
            run()
            print("ok:", label)
            return 0
        except (AssertionError, subprocess.TimeoutExpired) as e:
            print("FAIL: %s: %s" % (label, e))
            return 1

    def door_and_check(name, prepare, act, shown, check):
        board = door_case(inkpost, setup, name, prepare, act, shown)
        try:
            if check:
                check(board)
        finally:
            shutil.rmtree(board, ignore_errors=True)

    for name, prepare, act, shown, check in door_cases:
        failures += attempt(name, lambda: door_and_check(name, prepare, act, shown, check))
    for name, relative in [("FIFO at QUARV.CNF", "QUARV.CNF"), ("FIFO at DOOR.SYS", "DOOR.SYS"),
                           ("FIFO at KOVBBS.CNF", "KOVBBS.CNF"), ("FIFO at DOOR.CNF", "DOOR.CNF")]:
        failures += attempt("door start, " + name,
                            lambda: start_case(inkpost, setup, name, relative))
    for name, relative, args in [
            ("show", "QUARV.CNF", ["show", "0"]),
            ("kovbbs", "KOVBBS.CNF", ["kovbbs", "--file", "KOVBBS.CNF"]),
            ("news list", os.path.join("MAIN", "QUARV.WP"), ["news", "list", "-c", "0"])]:
        failures += attempt("tool, " + name, lambda: tool_case(setup, name, relative, args))
    shutil.rmtree(outside, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
