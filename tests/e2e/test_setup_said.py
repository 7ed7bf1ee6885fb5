"""What inkpost-setup says: one line on standard output for each command that
changes something (nothing with -q), every byte of a board file shown with
its control bytes as ?, --board before or after the command word, and a
command run outside a board naming where it looked."""
import os
import shutil
import subprocess
import sys
import tempfile

DONE, FAILED, REFUSED = 0, 1, 2
EVIL_NAME = b"\x1b]0;evil\x07 Board"  # would set the terminal's title
EVIL_HEADLINE = b"\x1b[2J\x1b]0;x\x07Ferry"


def run(setup, cwd, *args, stdin=b""):
    r = subprocess.run([setup, *args], cwd=cwd, input=stdin, capture_output=True, timeout=60)
    return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8")


def every_command_says_what_it_did(setup, root):
    board = os.path.join(root, "board")
    os.mkdir(board)
    os.mkdir(os.path.join(board, "MAIN"))
    demo = os.path.join(root, "demo")
    web = os.path.join(root, "www")
    cases = [
        (["create"], "QUARV.CNF made: 100 blank conferences and a blank BBS name\n"),
        (["board", "--name", "Night Owl BBS"], 'BBS name set to "Night Owl BBS"\n'),
        (["set", "0", "--style", "2", "--ascii-bulletin", "NEWS.ASC", "--ansi-bulletin", "NEWS.ANS",
          "--dir", "MAIN", "--next-message", "1", "--name", "Main Board"],
         "conference 0 (Main Board) set: --name, --dir, --ansi-bulletin, --ascii-bulletin, "
         "--next-message, --style\n"),
        (["kovbbs", "--sysop", "Night Desk"],
         'KOVBBS.CNF written: sysop "Night Desk", lock directory ""\n'),
        (["news", "add", "--headline", "Ferry"], "added message 1 to conference 0 (Main Board)\n"),
        (["news", "add", "--headline", "Owls"], "added message 2 to conference 0 (Main Board)\n"),
        (["news", "delete", "2"], "deleted message 2 of conference 0 (Main Board)\n"),
        (["news", "rebuild"], "conference 0 (Main Board): 1 of 1 message built\n"),
        (["web", web], "web files written to %s\n" % web),
        (["demo", demo], "demo board made in %s, with news in 3 conferences\n" % demo),
        # Made again over itself: the conferences keep their messages and get no more.
        (["demo", demo, "--force"], "demo board made in %s, with news in 0 conferences\n" % demo),
        (["demo", os.path.join(root, "bare"), "--no-news"],
         "demo board made in %s\n" % os.path.join(root, "bare")),
    ]
    for args, said in cases:
        stdin = b"Leaves at noon.\n" if args[:2] == ["news", "add"] else b""
        assert run(setup, board, *args, stdin=stdin) == (DONE, said, ""), args
    # -q, before or after the command word: the same work, nothing said.
    quiet = [["-q", "board", "--name", "Quiet BBS"], ["set", "0", "--style", "1", "-q"],
             ["-q", "kovbbs", "--sysop", "Quiet"], ["news", "add", "-q", "--headline", "Hush"],
             ["news", "delete", "3", "--quiet"], ["-q", "news", "rebuild"], ["-q", "web", web],
             ["-q", "demo", demo, "--force"], ["-q", "create", "--force"]]
    for args in quiet:
        stdin = b"Quietly.\n" if "add" in args else b""
        assert run(setup, board, *args, stdin=stdin) == (DONE, "", ""), args
    _, out, _ = run(setup, board, "show")
    assert out == 'bbs name: ""\n', out  # the last, quiet create made it anew
    _, out, _ = run(setup, demo, "news", "list", "--all")
    assert [line.split()[0] for line in out.splitlines()] == [
        "conference", "3", "2", "1", "conference", "2", "1", "conference", "2", "1"], out


def control_bytes_are_shown_as_question_marks(setup, root):
    """A conference name and a headline that another program wrote with escape
    sequences in them: every command that prints one shows ? for each control byte."""
    board = os.path.join(root, "evil")
    assert run(setup, root, "demo", board, "--no-news")[0] == DONE
    assert run(setup, board, "news", "add", "--headline", "Ferry", stdin=b"x\n")[0] == DONE
    cnf = os.path.join(board, "QUARV.CNF")
    with open(cnf, "r+b") as f:
        f.write(EVIL_NAME.ljust(25))
    wp = os.path.join(board, "MAIN", "QUARV.WP")
    with open(wp, "rb") as f:
        data = f.read()
    at = data.index(b"Ferry".ljust(25))
    with open(wp, "r+b") as f:
        f.seek(at)
        f.write(EVIL_HEADLINE.ljust(25))
    name = "?]0;evil? Board"
    headline = "?[2J?]0;x?Ferry"
    outputs = {
        "news list": run(setup, board, "news", "list"),
        "news show": run(setup, board, "news", "show", "1"),
        "news rebuild": run(setup, board, "news", "rebuild"),
        "show": run(setup, board, "show", "0"),
        "news add": run(setup, board, "news", "add", "--headline", "Owls", stdin=b"x\n"),
        "news delete": run(setup, board, "news", "delete", "2"),
        "news show 9": run(setup, board, "news", "show", "9"),
        "check": run(setup, board, "check"),
    }
    for command, (_, out, err) in outputs.items():
        assert "\x1b" not in out + err and "\x07" not in out + err, (command, out, err)
    assert outputs["news list"][1].endswith("  " + headline + "\n"), outputs["news list"]
    assert outputs["news show"][1].splitlines()[0].endswith("  " + headline), outputs["news show"]
    assert outputs["news rebuild"][1] == "conference 0 (%s): 1 of 1 message built\n" % name
    assert '  name: "%s"\n' % name in outputs["show"][1], outputs["show"]
    assert outputs["news add"][1] == "added message 2 to conference 0 (%s)\n" % name
    assert outputs["news delete"][1] == "deleted message 2 of conference 0 (%s)\n" % name
    assert outputs["news show 9"][2] == "inkpost-setup: conference 0 (%s) has no message 9\n" % name


def board_option_anywhere(setup, root):
    board = os.path.join(root, "far")
    elsewhere = os.path.join(root, "elsewhere")
    os.mkdir(elsewhere)
    assert run(setup, elsewhere, "--board", board, "demo", "--no-news")[0] == DONE
    assert run(setup, elsewhere, "news", "add", "--headline", "Before", "--board", board,
               stdin=b"x\n")[0] == DONE
    assert run(setup, elsewhere, "--board", board, "news", "add", "--headline", "After",
               stdin=b"x\n")[0] == DONE
    for args in (["--board", board, "news", "list"], ["news", "list", "--board", board],
                 ["news", "--board=" + board, "list"]):
        status, out, _ = run(setup, elsewhere, *args)
        assert status == DONE and [line.split()[-1] for line in out.splitlines()] == \
            ["After", "Before"], (args, out)
    assert run(setup, elsewhere, "show", "--board", board)[1].startswith(
        'bbs name: "Inkpost Demo BBS"\n')
    assert run(setup, elsewhere, "--board", board, "set", "1", "--style", "1")[1] == \
        "conference 1 (Programming) set: --style\n"
    assert run(setup, elsewhere, "kovbbs", "--board", board)[1].startswith("sysop: Demo Sysop\n")
    assert run(setup, elsewhere, "check", "--board", board) == (DONE, "", "")
    assert os.listdir(elsewhere) == []
    # The door's call log is the board's.
    with open(os.path.join(board, "inkpost.log")) as f:
        assert f.read().count("add by inkpost-setup") == 2

    nowhere = os.path.join(root, "nowhere")
    assert run(setup, elsewhere, "--board", nowhere, "news", "list") == (
        REFUSED, "", "inkpost-setup: --board %s is not a directory\n" % nowhere)


def outside_a_board_says_where_it_looked(setup, root):
    empty = os.path.join(root, "empty")
    os.mkdir(empty)
    looked = ("inkpost-setup: no QUARV.CNF in %s: run inkpost-setup in the board directory or "
              "give --board DIR (inkpost-setup create makes a QUARV.CNF, inkpost-setup demo DIR "
              "a whole board)\n" % empty)
    for args in (["news", "list"], ["news", "add", "--headline", "x"], ["web", "out"]):
        assert run(setup, empty, *args) == (FAILED, "", looked), args
    status, _, err = run(setup, empty, "show")
    assert status == FAILED and os.path.join(empty, "QUARV.CNF") in err and "--board" in err, err
    status, out, _ = run(setup, empty, "check")
    assert "QUARV.CNF: not in %s (" % empty in out and "--board DIR" in out, out
    assert os.listdir(empty) == []


def main(_inkpost, setup):
    root = tempfile.mkdtemp(prefix="inkpost-said-")
    try:
        every_command_says_what_it_did(setup, root)
        control_bytes_are_shown_as_question_marks(setup, root)
        board_option_anywhere(setup, root)
        outside_a_board_says_where_it_looked(setup, root)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
