"""The door started as a Linux BBS of today starts it: its own DOOR.SYS (CR LF,
52 lines, 57600 bit/s) in a per-node drop directory named on the command
line, the caller on standard input/output of a pty, the node from the
command line. A whole call (menu, add, list, quit), then the call log."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from caller import CallerLine, add_list_and_quit, make_board  # noqa: E402

# A drop file exactly as such a BBS wrote it.
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "enigma",
                       "DOOR.SYS")


def main(inkpost, setup):
    board = make_board(setup, port="COM1:")
    try:
        drop = os.path.join(board, "drop", "node1")
        os.makedirs(drop)
        shutil.copy(FIXTURE, os.path.join(drop, "DOOR.SYS"))
        shutil.copy(os.path.join(board, "KOVBBS.CNF"), drop)
        log = os.path.join(board, "calls.log")

        line = CallerLine()
        tty = os.open(line.slave_name, os.O_RDWR | os.O_NOCTTY)
        door = subprocess.Popen(
            [inkpost, "--drop-dir", drop, "--node", "1", "--line", "stdio", "--log", log],
            cwd=board, env=dict(os.environ, INKPOST_CONSOLE="none"),
            stdin=tty, stdout=tty, stderr=subprocess.PIPE)
        os.close(tty)
        add_list_and_quit(line)
        status = door.wait(timeout=30)
        error = door.stderr.read()
        os.close(line.master)
        assert status == 0, status
        assert error == b"", error  # a quit is no news for the sysop

        with open(log, "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
        events = [l[20:] for l in lines]  # after "YYYY-MM-DD HH:MM:SS "
        assert events == [
            "node 1 call start: Ada Caller, 256 minutes left, COM1: at 57600, from DOOR.SYS, "
            "on stdio (%s)" % line.slave_name,
            'node 1 add: conference "Main Board", message 1, "Ferry"',
            "node 1 call end: quit, status 0",
        ], events
        text = "\n".join(lines)
        assert "NOPE" not in text and "Ferry leaves" not in text, text
        print("1 passed, 0 failed")
    finally:
        shutil.rmtree(board, ignore_errors=True)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
