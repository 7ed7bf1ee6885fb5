"""inkpost-setup as a script sees it: one exit status per kind of ending, one
line on standard error, and nothing written when a command is refused."""
import os
import shutil
import subprocess
import sys
import tempfile

DONE, FAILED, REFUSED, FINDINGS = 0, 1, 2, 3


def run(setup, cwd, *args):
    r = subprocess.run([setup, *args], cwd=cwd, capture_output=True, text=True, timeout=30)
    return r.returncode, r.stdout, r.stderr


def main(_inkpost, setup):
    board = tempfile.mkdtemp(prefix="inkpost-setup-")
    try:
        cnf = os.path.join(board, "QUARV.CNF")
        # A value refused before the file is even looked at.
        assert run(setup, board, "set", "0", "--style", "9")[0] == REFUSED
        status, _, err = run(setup, board, "set", "0", "--name", "Main")
        assert status == FAILED and err.count("\n") == 1 and "QUARV.CNF" in err, (status, err)

        assert run(setup, board, "create")[0] == DONE
        before = open(cnf, "rb").read()
        refused = [
            ["set", "0", "--style", "9"],
            ["set", "0", "--notice-width", "50"],
            ["set", "0", "--next-message", "-5"],
            ["set", "0", "--name", "Main", "--ascii-bulletin", "NEWS/ASC"],
            ["set", "100", "--style", "1"],
            ["set", "0"],
            ["set", "0", "--colour-border", "9"],
            ["board", "--name", "B" * 31],
            ["board"],
            ["create"],
            ["frobnicate"],
            [],
        ]
        for args in refused:
            status, out, err = run(setup, board, *args)
            assert status == REFUSED, (args, status, err)
            assert err.startswith("inkpost-setup: ") and err.count("\n") == 1, (args, err)
            assert out == "", (args, out)
        assert open(cnf, "rb").read() == before
        # A word that is no command is named, not taken for a missing command.
        for args in (["frobnicate"], ["news", "frobnicate"]):
            assert run(setup, board, *args)[2] == \
                "inkpost-setup: frobnicate is not a command (see --help)\n", args

        # A directory that is not there yet is stored, with a warning.
        status, _, err = run(setup, board, "set", "0", "--dir", "NEWS", "--name", "Main")
        assert status == DONE and "warning" in err and "NEWS" in err, (status, err)
        os.mkdir(os.path.join(board, "news"))
        assert run(setup, board, "set", "0", "--dir", "NEWS") == (
            DONE, "conference 0 (Main) set: --dir\n", "")

        # check: silent on a good board, one line per finding on stdout otherwise.
        demo = os.path.join(board, "demo")
        assert run(setup, board, "demo", demo, "--no-news")[0] == DONE
        assert run(setup, board, "check", demo) == (DONE, "", "")
        assert run(setup, demo, "check") == (DONE, "", "")
        os.rmdir(os.path.join(demo, "PROG"))
        os.remove(os.path.join(demo, "DOOR.CNF"))
        status, out, err = run(setup, board, "check", demo)
        assert status == FINDINGS and err == "", (status, err)
        assert [line.split(":")[0] for line in out.splitlines()] == [
            "DOOR.CNF", "conference 1 (Programming)"], out
        # Bytes of a damaged QUARV.CNF are shown as the call log shows them.
        demo_cnf = os.path.join(demo, "QUARV.CNF")
        damaged = open(demo_cnf, "rb").read().replace(b"Programming", b"\x1b[2Jramming", 1)
        with open(demo_cnf, "wb") as f:
            f.write(damaged)
        status, out, err = run(setup, board, "check", demo)
        assert status == FINDINGS and "conference 1 (?[2Jramming)" in out, out
        assert "\x1b" not in out + err, (out, err)
        status, out, err = run(setup, demo, "news", "list", "-c", "1")
        assert "\x1b" not in out + err, (out, err)

        for args in (["--help"], ["set", "--help"], ["--version"]):
            status, out, _ = run(setup, board, *args)
            assert status == DONE and out, args
    finally:
        shutil.rmtree(board)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
    print("ok")
