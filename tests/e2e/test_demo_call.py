"""A whole call on a real pty: the menu, a new message, a rebuild, the
bulletin shown, the message edited and saved, quit."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

CP437_RULE = b"\xc4" * 67


def main(inkpost, setup):
    board = make_board(setup)
    try:
        caller = Caller(inkpost, board, faketime="2026-12-22 09:30:00")
        caller.wait_for("Enter your selection =>")
        screen = caller.text()
        assert "      Inkpost  1.0" in screen, screen
        assert " [ A, E, C, P, X, H, R, S, D, Q, U ]" in screen, screen
        assert " Main Board Sysop: Demo Sysop" in screen, screen

        caller.type("a")
        caller.wait_for("  1 =>")
        caller.type("Night owls meet on Friday\r")
        caller.wait_for("  2 =>")
        caller.type("\r")
        caller.wait_for("{A}bort, {B}lank, {C}ontinue, {S}ave =>")
        caller.type("s")
        caller.wait_for("Type headline (25 chars) =>")
        caller.type("Owl meeting\r")
        caller.wait_for("Enter your selection =>")

        start = len(caller.raw)
        caller.type("r")
        at = caller.wait_for_bytes(b"Rebuilding files. Please be patient...\r\n", start)
        # One progress line per message and one for the message that is not there;
        # a line of Newspaper text shows two marks in each bulletin, one in each notice file.
        at = caller.wait_for_bytes(b"     # 1 Building..>>>>>>   Built", at)
        at = caller.wait_for_bytes(b"     # 2 Building..", at)
        caller.wait_for_bytes(b" Enter your selection => ", at)

        # The plain bulletin, shown through the display copy.
        caller.type("d")
        caller.wait_for("{1}Ansi,  {2}Ascii =>")
        caller.type("2")
        caller.wait_for("Press [Any Key] To Continue")
        assert "Night owls meet on Friday" in caller.text(), caller.text()
        caller.type(" ")
        caller.wait_for("Enter your selection =>")
        assert not os.path.exists(os.path.join(board, "show.asc"))

        # The list, then the editor: change the line and save.
        caller.type("e")
        caller.wait_for("], {R}, {Q} =>")
        assert "Owl meeting" in caller.text(), caller.text()
        caller.type("1\r")
        caller.wait_for("{H}elp, C, D, E, I, K, R, S, T, Q =>")
        caller.type("e")
        caller.wait_for("Enter line number to edit or {H} for headline=>")
        caller.type("1\r")
        caller.wait_for("New Line =>")
        caller.type("Owls meet on Saturday now\r")
        caller.wait_for("{H}elp, C, D, E, I, K, R, S, T, Q =>")
        caller.type("s")
        caller.wait_for("], {R}, {Q} =>")
        caller.type("q\r")
        caller.wait_for("Enter your selection =>")

        caller.type("q")
        caller.wait_for("Returning to Inkpost Demo BBS.")
        status = caller.finish()
        assert status == 0, status

        main_dir = os.path.join(board, "MAIN")
        with open(os.path.join(main_dir, "NEWS.ASC"), "rb") as f:
            bulletin = f.read()
        # The demo's main conference uses the Newspaper layout.
        assert b"December 22, 2026" in bulletin, bulletin
        assert b"Owl meeting" in bulletin, bulletin
        assert b"Night owls meet on Friday" in bulletin, bulletin
        assert b"Issue #  1" in bulletin, bulletin
        assert bulletin.startswith(b" \xda" + CP437_RULE), bulletin[:80]
        with open(os.path.join(main_dir, "QUARV.WP"), "rb") as f:
            messages = f.read()
        assert len(messages) == 38 + 60, len(messages)
        assert messages[6:36] == b"Owl meeting".ljust(30), messages[6:36]
        assert messages[38:] == b"Owls meet on Saturday now".ljust(60), messages[38:]
        # The save kept the message as it was before, in the attic.
        assert sorted(os.listdir(main_dir)) == [
            "ATTIC.WP", "NEWS.ANS", "NEWS.ASC", "NOTICE.ANS", "NOTICE.ASC", "QUARV.LCK",
            "QUARV.WP", "REBUILD.LCK"]
    finally:
        shutil.rmtree(board, ignore_errors=True)
    the_demo_shows_its_news(inkpost, setup)
    print("2 passed, 0 failed")


def the_demo_shows_its_news(inkpost, setup):
    """A newcomer's first E and D on the demo board: its news, dated the day it was made."""
    board = tempfile.mkdtemp(prefix="inkpost-e2e-")
    try:
        subprocess.run(["faketime", "2026-12-22 09:30:00", setup, "demo", board, "--force",
                        "--port", "COM1:"], check=True, stdout=subprocess.DEVNULL)
        listed = subprocess.run([setup, "news", "list", "--all"], cwd=board, check=True,
                                capture_output=True, text=True).stdout
        # number, date, time (the seconds tick on), headline
        lines = [line.split(None, 3) for line in listed.splitlines()]
        assert [(x[0], x[1], x[3]) for x in lines[1:4]] == [
            ("3", "2026-12-22", "Welcome to Inkpost"), ("2", "2026-12-22", "Sysop's chat hours"),
            ("1", "2026-12-22", "Ferry timetable")], listed
        assert [x[0] for x in lines if x[0] == "conference"] == ["conference"] * 3, listed
        for conference in ("MAIN", "PROG", "TRADE"):
            for name in ("NEWS.ANS", "NEWS.ASC", "NOTICE.ANS", "NOTICE.ASC"):
                assert os.path.getsize(os.path.join(board, conference, name)) > 0, name

        caller = Caller(inkpost, board)
        caller.wait_for("Enter your selection =>")
        caller.type("e")
        caller.wait_for("], {R}, {Q} =>")
        for headline in ("Welcome to Inkpost", "Sysop's chat hours", "Ferry timetable"):
            assert headline in caller.text(), caller.text()
        caller.type("q\r")
        caller.wait_for("Enter your selection =>")
        caller.type("d")
        caller.wait_for("{1}Ansi,  {2}Ascii =>")
        start = len(caller.raw)
        caller.type("2")
        caller.wait_for_bytes(b"This is the demo board's news. E lists and edits it, A adds", start)
        caller.wait_for_bytes(b"]ontinous", start)  # the bulletin is longer than a page
        caller.type("c")
        caller.wait_for("Press [Any Key] To Continue")
        assert b"No bulletin yet" not in caller.raw[start:]
        caller.type(" ")
        caller.wait_for("Enter your selection =>")
        caller.type("q")
        caller.wait_for("Returning to Inkpost Demo BBS.")
        assert caller.finish() == 0
    finally:
        shutil.rmtree(board, ignore_errors=True)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
