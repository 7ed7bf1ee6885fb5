#!/usr/bin/env python3
"""The caller's line of the built door on a real pty, the sysop's screen in tmux.

A caller's bytes that look like the sysop's function keys stay caller bytes
(one key that the menu does not act on);
a hang-up of the caller's side ends the door through "Lost Carrier!" with
status 0 within a second or two, leaving nothing running.
Usage: test_serial_pty.py INKPOST INKPOST-SETUP
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import CallerLine, make_board  # noqa: E402

UTF8 = dict(os.environ, LC_ALL="C.UTF-8")
MENU_PROMPT = "Enter your selection =>"
# What xterm sends for F5 (shell), F8 (eject), F10 (chat) and Home (a status view).
SYSOP_LOOKALIKES = ["\x1b[15~", "\x1b[19~", "\x1b[21~", "\x1b[H", "\x1b[1~", "\x1bOH"]


class Sysop:
    """The door in a tmux pane of its own server: the pane is the console."""

    def __init__(self, workdir, board, inkpost, line):
        self.socket = os.path.join(workdir, "tmux.sock")
        self.status_file = os.path.join(workdir, "status")
        self.pid_file = os.path.join(workdir, "pid")
        door = (f"echo $$ > {self.pid_file}; exec env INKPOST_CONSOLE=tty "
                f"INKPOST_COM1={line} INKPOST_SHELL=/bin/sh {inkpost}")
        script = f"sh -c '{door}'; echo $? > {self.status_file}; sleep 600"
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-c", board, script)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-u", "-S", self.socket, *args], env=UTF8, check=True,
                              capture_output=True, text=True).stdout

    def text(self):
        return self.tmux("capture-pane", "-p", "-t", "0")

    def pid(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if os.path.exists(self.pid_file):
                with open(self.pid_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.05)
        raise AssertionError("the door never started")

    def status(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.02)
        return None

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


def children_of(pid):
    try:
        out = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True,
                             text=True).stdout
    except FileNotFoundError:
        return []
    return [int(p) for p in out.split()]


def door_process(pid, inkpost):
    """The door itself: the shell that started it may still stand in between."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        for candidate in [pid, *children_of(pid)]:
            try:
                if os.path.samefile(f"/proc/{candidate}/exe", inkpost):
                    return candidate
            except OSError:
                pass
        time.sleep(0.05)
    raise AssertionError("the door never started")


def main(inkpost, setup):
    inkpost = os.path.abspath(inkpost)
    setup = os.path.abspath(setup)
    board = make_board(setup)
    workdir = tempfile.mkdtemp(prefix="inkpost-serial-")
    line = CallerLine()
    sysop = Sysop(workdir, board, inkpost, line.slave_name)
    failures = 0
    try:
        pid = door_process(sysop.pid(), inkpost)
        line.wait_for(MENU_PROMPT)

        # Each sequence is one caller key that the menu does not act on (the
        # "H" of the Home sequences shows no help); no sysop function runs.
        helpers = children_of(pid)  # the terminal guard's watcher
        before = len(line.raw)
        for sequence in SYSOP_LOOKALIKES:
            line.send(sequence)
            line.pump(0.3)
        assert line.raw[before:] == b"", line.raw[before:]
        line.send("H")
        assert alive(pid), "a caller's escape sequence ended the door"
        assert children_of(pid) == helpers, "a caller's bytes started a shell"
        screen = sysop.text()
        assert "Returning You To The BBS" not in screen, screen
        assert b"Returning" not in line.raw, line.raw
        line.wait_for("Main Menu Help")
        assert "Chat" not in screen and "Shell" not in screen, screen

        # The caller hangs up: the door must end at once, in order.
        # The door's screen goes when it ends, so watch it while it ends; the
        # line on standard error comes after the terminal is put back.
        os.close(line.master)
        hung_up = time.monotonic()
        seen = ""
        status = None
        while status is None and time.monotonic() - hung_up < 5:
            screen = sysop.text()
            if "Lost Carrier!" in screen and "Returning to" in screen:
                seen = screen
            status = sysop.status(0.02)
        took = time.monotonic() - hung_up
        assert status == 0, f"exit status {status}"
        assert took < 3.0, f"the door took {took:.1f} s to notice the hang-up"
        assert "Lost Carrier!" in seen, "the sysop never saw Lost Carrier!"
        assert "Returning to" in seen, seen
        after = sysop.text()
        assert after.strip().endswith("inkpost: Lost Carrier!"), after
        assert not any(alive(p) for p in [pid, *helpers]), "something of the door still runs"
        print(f"hang-up noticed and the door ended in {took:.2f} s")
    except AssertionError as e:
        failures += 1
        print("FAIL:", e)
        print("sysop screen:\n" + sysop.text())
    finally:
        sysop.close()
        shutil.rmtree(board, ignore_errors=True)
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"{1 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
