"""Who may change the news: below the edit level a caller reads, but A, the
editor's changes, R, S and U answer with one line and leave every file as it
was; at the level, each of them changes its file."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

REFUSAL = "You may read the news here, but not change it."
MENU = "Enter your selection =>"
LIST = "], {R}, {Q} =>"
EDITOR = "{H}elp, C, D, E, I, K, R, S, T, Q =>"
RECORD = 161


def set_level(board, level):
    path = os.path.join(board, "DOOR.SYS")
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    lines[14] = str(level).encode()
    with open(path, "wb") as f:
        f.write(b"\r\n".join(lines))


def snapshot(board):
    files = {}
    for root, _, names in os.walk(board):
        for name in names:
            if name != "inkpost.log":
                with open(os.path.join(root, name), "rb") as f:
                    files[os.path.relpath(os.path.join(root, name), board)] = f.read()
    return files


def read(board, name):
    with open(os.path.join(board, name), "rb") as f:
        return f.read()


def to_menu(caller, keys):
    """Types the keys and waits for the menu they bring back, not the one
    still on the screen from before."""
    start = len(caller.raw)
    caller.type(keys)
    caller.wait_for_bytes(MENU.encode(), start)


def refused(caller, keys):
    """Each key answers with the refusal line and comes back to where it was."""
    for key, back in keys:
        start = len(caller.raw)
        caller.type(key)
        at = caller.wait_for_bytes(REFUSAL.encode() + b"\r\n", start)
        caller.wait_for_bytes(back.encode(), at)


def reader(inkpost, board):
    set_level(board, 10)
    before = snapshot(board)
    caller = Caller(inkpost, board, env={"INKPOST_EDIT_LEVEL": "100"})
    caller.wait_for(MENU)
    refused(caller, [("a", MENU), ("r", MENU), ("s", MENU), ("u", MENU)])
    # The page stays open; with no sysop console it is answered at once.
    caller.type("p")
    caller.wait_for("Demo Sysop cannot answer a page now.", seconds=3)
    caller.type(" ")
    caller.wait_for(MENU)
    # Reading stays open: the list and a message shown.
    caller.type("e")
    caller.wait_for(LIST)
    caller.type("1\r")
    caller.wait_for(EDITOR)
    assert "Meeting on Friday" in caller.text(), caller.text()
    refused(caller, [(k, EDITOR) for k in "cdeiks"])
    caller.type("q")
    caller.wait_for(LIST)
    caller.type("q\r")
    caller.wait_for(MENU)
    caller.type("q")
    assert caller.finish() == 0
    assert snapshot(board) == before
    log = read(board, "inkpost.log").decode()
    assert "page: no sysop console" in log, log
    for what in ("add", "rebuild", "style", "colours", "edit", "delete"):
        assert ("refused: %s, security level 10 below the edit level 100" % what) in log, log


def editor(inkpost, board):
    set_level(board, 100)
    caller = Caller(inkpost, board, args=["--edit-level", "100"],
                    env={"INKPOST_EDIT_LEVEL": "5000"})
    caller.wait_for(MENU)
    messages = read(board, "MAIN/QUARV.WP")
    caller.type("a")
    caller.wait_for("  1 =>")
    caller.type("Second item\r\r")
    caller.wait_for("{A}bort, {B}lank, {C}ontinue, {S}ave =>")
    caller.type("s")
    caller.wait_for("Type headline (25 chars) =>")
    caller.type("Second\r")
    caller.wait_for(MENU)
    assert len(read(board, "MAIN/QUARV.WP")) == len(messages) + 38 + 60

    caller.type("e")
    caller.wait_for(LIST)
    caller.type("1\r")
    caller.wait_for(EDITOR)
    caller.type("k")
    caller.wait_for(LIST)
    assert read(board, "MAIN/QUARV.WP") == messages
    caller.type("1\r")
    caller.wait_for(EDITOR)
    caller.type("e")
    caller.wait_for("Enter line number to edit or {H} for headline=>")
    caller.type("1\r")
    caller.wait_for("New Line =>")
    caller.type("Meeting moved to Monday\r")
    caller.wait_for(EDITOR)
    caller.type("s")
    caller.wait_for(LIST)
    caller.type("q\r")
    caller.wait_for(MENU)
    assert b"Meeting moved to Monday" in read(board, "MAIN/QUARV.WP")

    to_menu(caller, "r")
    assert b"Meeting moved to Monday" in read(board, "MAIN/NEWS.ASC")
    caller.type("s")
    caller.wait_for("{1}Plain, {2}Newspaper, {3}Printer, {4}Banner =>")
    to_menu(caller, "1\r")
    assert read(board, "QUARV.CNF")[145:147] == b"\x01\x00"
    caller.type("u")
    caller.wait_for("6=Line2  =>")
    caller.type("4")
    caller.wait_for("Background Color =>")
    caller.type("1\r")
    caller.wait_for("Foreground Color =>")
    caller.type("12\r")
    caller.wait_for("Blink Foreground {y/N} =>")
    caller.type("n")
    caller.wait_for("Press [Any Key] To Continue")
    caller.type(" ")
    caller.pump(0.3)
    to_menu(caller, "q")
    # Border: light red (12) on blue (1).
    assert read(board, "QUARV.CNF")[153:155] == b"\x1c\x00"
    assert REFUSAL not in caller.raw.decode("latin-1")
    caller.type("q")
    assert caller.finish() == 0


def main(inkpost, setup):
    board = make_board(setup, port="COM1:")
    try:
        subprocess.run([setup, "news", "add", "--headline", "Meeting"], cwd=board,
                       input=b"Meeting on Friday\n", check=True, stdout=subprocess.DEVNULL)
        subprocess.run([setup, "news", "rebuild"], cwd=board, check=True,
                       stdout=subprocess.DEVNULL)
        reader(inkpost, board)
        editor(inkpost, board)
        print("2 passed, 0 failed")
    finally:
        shutil.rmtree(board, ignore_errors=True)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
