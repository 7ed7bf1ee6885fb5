#!/usr/bin/env python3
"""The sysop's shell on a named console, while the caller's line is the
door's standard I/O and controlling terminal: /dev/tty in the shell (what
sudo, ssh and passwd open) is the console's terminal, never the caller's
pty, in a second shell as in the first; nothing of the shell reaches the
caller.
Usage: test_console_shell.py INKPOST INKPOST-SETUP
"""
import fcntl
import os
import pty
import shutil
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import CallerLine, make_board  # noqa: E402

MENU = "Enter your selection =>"
F5 = b"\x1b[15~"
PATIENCE = 30
# Writes to /dev/tty as sudo would ask for a password, and notes the shell's
# controlling terminal (field 7 of its stat).
PROBE = ("echo VIA-$((6*7))-TTY > /dev/tty; cut -d' ' -f7 /proc/$$/stat >> {out}; "
         "echo SHELL-DONE-$((6*7)) >> {out}; exit\r")


def read_all(fd):
    data = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except (BlockingIOError, OSError):
            return data
        if not chunk:
            return data
        data += chunk


def wait_for_lines(path, count):
    end = time.monotonic() + PATIENCE
    while time.monotonic() < end:
        if os.path.exists(path):
            with open(path) as f:
                lines = f.read().split()
            if len(lines) >= count:
                return lines
        time.sleep(0.05)
    raise AssertionError("the shell did not finish")


def main(inkpost, setup):
    board = make_board(setup)
    line = CallerLine()
    console, console_slave = pty.openpty()
    console_name = os.ttyname(console_slave)
    os.close(console_slave)
    os.set_blocking(console, False)
    out = os.path.join(board, "shell-terminal.txt")
    door = None
    failures = 0
    try:
        tty = os.open(line.slave_name, os.O_RDWR | os.O_NOCTTY)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("INKPOST_") and k != "SHELL"}
        env.update({"TERM": "xterm", "INKPOST_SHELL": "/bin/sh",
                    "INKPOST_CONSOLE": console_name})

        def take_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        door = subprocess.Popen([inkpost, "--line", "stdio"], cwd=board, env=env, stdin=tty,
                                stdout=tty, stderr=subprocess.PIPE, preexec_fn=take_terminal)
        os.close(tty)
        line.wait_for(MENU, seconds=PATIENCE)
        console_device = os.stat(console_name).st_rdev
        seen = b""
        for run in (1, 2):
            seen += read_all(console)
            os.write(console, F5)
            time.sleep(0.5)  # the shell starts and reads its first line
            os.write(console, PROBE.format(out=out).encode())
            lines = wait_for_lines(out, 2 * run)
            line.pump(0.3)
            seen += read_all(console)
            assert lines[2 * run - 1] == "SHELL-DONE-42", lines
            number = int(lines[2 * run - 2])
            device = os.makedev((number >> 8) & 0xfff, (number & 0xff) | ((number >> 12) & 0xfff00))
            assert device == console_device, \
                "shell %d: controlling terminal %d:%d, the console is %s, the caller %s" % (
                    run, os.major(device), os.minor(device), console_name, line.slave_name)
            assert seen.count(b"VIA-42-TTY") == run, (run, seen)
        assert b"VIA-42-TTY" not in line.raw and b"SHELL-DONE" not in line.raw, \
            "the caller got the shell's /dev/tty"
        line.type("q")
        line.pump(1)
        status = door.wait(timeout=PATIENCE)
        assert status == 0, (status, door.stderr.read())
    except AssertionError as e:
        failures += 1
        print("FAIL:", e)
    finally:
        if door is not None and door.poll() is None:
            door.kill()
            door.wait()
        if door is not None:
            door.stderr.close()
        os.close(line.master)
        os.close(console)
        shutil.rmtree(board, ignore_errors=True)
    print(f"{1 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
