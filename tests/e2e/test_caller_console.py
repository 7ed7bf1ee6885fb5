#!/usr/bin/env python3
"""A caller on standard I/O, on a pty that is also the door's controlling
terminal (a BBS that runs its doors that way), with every line option, the
option given on the command line or in INKPOST_COM1, or the pty handed over
by a DOOR32.SYS, and no console setting:
the caller's F5, as an xterm, the Linux console and a VT100 send it, and a
command line after it run nothing; no byte of a sysop's screen reaches the
caller; accents typed are stored as typed.
Usage: test_caller_console.py INKPOST INKPOST-SETUP
"""
import fcntl
import os
import shutil
import subprocess
import sys
import termios

sys.path.insert(0, os.path.dirname(__file__))
from caller import CallerLine, make_board  # noqa: E402

MENU = "Enter your selection =>"
F5 = {"xterm": b"\x1b[15~", "linux": b"\x1b[[E", "vt100": b"\x1bOt"}
CAFE_UTF8 = "Café crème".encode("utf-8")
CAFE_CP437 = b"Caf\x82 cr\x8ame"
# What only a sysop's screen shows: the switch to its own screen, the status rows.
MARKER = "1"
DOOR32 = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "synchronet",
                      "DOOR32.SYS")
HANDED_DESCRIPTOR = 11  # what its line 2 names
CONSOLE_BYTES = (b"\x1b[?1049h", b"[End]=Keys", b"Level =")


def call(inkpost, setup, options, term, source):
    """source: "--line", "INKPOST_COM1", or DOOR32.SYS naming the pty as its handle."""
    board = make_board(setup)
    line = CallerLine()
    tty = os.open(line.slave_name, os.O_RDWR | os.O_NOCTTY)
    what = "stdio%s TERM=%s %s" % (options, term, source)
    try:
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("INKPOST_") and k != "SHELL"}
        env.update({"TERM": term, "INKPOST_SHELL": "/bin/sh"})
        args = [inkpost]
        handed = ()
        if source == "INKPOST_COM1":
            env["INKPOST_COM1"] = "stdio" + options
        elif source == "--line":
            args += ["--line", "stdio" + options]
        else:
            for name in ("DOOR.CNF", "KOVBBS.CNF", "DOOR.SYS"):
                os.remove(os.path.join(board, name))
            shutil.copy(DOOR32, board)
            os.dup2(tty, HANDED_DESCRIPTOR)
            handed = (HANDED_DESCRIPTOR,)
            args += ["--drop-dir", board, "--node", "1"]

        def take_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        door = subprocess.Popen(args, cwd=board, env=env, stdin=tty, stdout=tty,
                                stderr=subprocess.PIPE, preexec_fn=take_terminal,
                                pass_fds=handed)
        if handed:
            os.close(HANDED_DESCRIPTOR)
        os.close(tty)
        tty = -1
        line.wait_for(MENU)
        os.write(line.master, F5[term])
        line.pump(0.5)
        # A shell would make the file and leave at the end of its input; the
        # main menu has no command for any of these keys.
        line.send(">%s\r" % MARKER)
        line.pump(0.5)
        line.send("\x04")
        line.pump(0.3)
        line.type("a")
        line.wait_for("  1 =>")
        os.write(line.master, (CAFE_CP437 if "cp437" in options else CAFE_UTF8) + b"\r")
        line.wait_for("  2 =>")
        line.type("\r")
        line.wait_for("{S}ave =>")
        line.type("s")
        line.wait_for("Type headline (25 chars) =>")
        line.type("Cafe\r")
        line.wait_for(MENU)
        line.type("q")
        line.pump(1)
        status = door.wait(timeout=30)
        assert status == 0, (what, status, door.stderr.read())
        assert not os.path.exists(os.path.join(board, MARKER)), what + ": the caller's command ran"
        for console in CONSOLE_BYTES:
            assert console not in line.raw, "%s: the caller got %r" % (what, console)
        with open(os.path.join(board, "inkpost.log"), "rb") as f:
            log = f.read().decode("utf-8")
        assert " shell" not in log, what + ": " + log
        with open(os.path.join(board, "MAIN", "QUARV.WP"), "rb") as f:
            stored = f.read()[38:].rstrip(b" ")
        assert stored == CAFE_CP437, "%s: stored %r" % (what, stored)
    finally:
        if tty >= 0:
            os.close(tty)
        if "door" in locals() and door.poll() is None:
            door.kill()
            door.wait()
        os.close(line.master)
        shutil.rmtree(board, ignore_errors=True)


def main(inkpost, setup):
    failed = 0
    cases = [("", "xterm", "--line"), (",auto", "xterm", "--line"),
             (",telnet", "linux", "--line"), (",utf8", "vt100", "INKPOST_COM1"),
             (",cp437", "xterm", "INKPOST_COM1"), (",auto", "linux", "INKPOST_COM1"),
             (",utf8,telnet,auto", "vt100", "--line"), (",cp437,auto", "linux", "INKPOST_COM1"),
             ("", "xterm", "DOOR32.SYS")]
    for options, term, source in cases:
        try:
            call(inkpost, setup, options, term, source)
        except AssertionError as e:
            print("FAIL:", e)
            failed += 1
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
