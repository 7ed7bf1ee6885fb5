#!/usr/bin/env python3
"""The sysop's screen of the built door, read back through tmux.

The door runs in a tmux pane as a local call (the pane is the sysop's
terminal); the test types sysop keys with send-keys and reads the screen
with capture-pane. Usage: test_sysop_screen.py INKPOST INKPOST-SETUP
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

INKPOST = None
SETUP = None
COLUMNS, ROWS = 80, 25
PATIENCE = 30.0  # seconds for the door to show what is due, on a loaded machine too
POLL = 0.05
UTF8 = dict(os.environ, LC_ALL="C.UTF-8")


class Pane:
    """One tmux server of our own, with the door in its only pane."""

    def __init__(self, workdir, board, terminal_type):
        self.workdir = workdir
        self.socket = os.path.join(workdir, "tmux.sock")
        config = os.path.join(workdir, "tmux.conf")
        with open(config, "w") as f:
            f.write(f"set -g default-terminal {terminal_type}\n")
            f.write("set -g status off\n")
        self.status_file = os.path.join(workdir, "status")
        self.stty_file = os.path.join(workdir, "stty")
        self.pid_file = os.path.join(workdir, "pid")
        door = (f"echo $$ > {self.pid_file}; "
                f"exec env INKPOST_SHELL=/bin/sh INKPOST_CONSOLE=tty {INKPOST}")
        # After a SIGKILL the door's watcher restores the terminal a moment later:
        # the settings are read once it has, or after half of PATIENCE without it.
        settled = self.stty_file + ".now"
        script = (f"sh -c '{door}'; echo $? > {self.status_file}; "
                  f"for i in $(seq {int(PATIENCE / 2 / POLL)}); do stty -a > {settled}; "
                  f"grep -qE '(^| )icanon( |;|$)' {settled} && break; sleep {POLL}; done; "
                  f"mv {settled} {self.stty_file}; echo AFTER-THE-DOOR; sleep 600")
        self.tmux("-f", config, "new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS),
                  "-c", board, script)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-u", "-S", self.socket, *args], env=UTF8, check=True,
                              capture_output=True, text=True).stdout

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "0", *keys)

    def text(self, escapes=False):
        args = ["capture-pane", "-p", "-t", "0"] + (["-e"] if escapes else [])
        return self.tmux(*args).split("\n")

    def wait_for(self, predicate, what):
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            rows = self.text()
            if predicate(rows):
                return rows
            time.sleep(POLL)
        raise AssertionError(f"never saw {what}; screen was:\n" + "\n".join(self.text()))

    def wait_for_text(self, needle):
        return self.wait_for(lambda rows: any(needle in r for r in rows), repr(needle))

    def door_pid(self):
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            if os.path.exists(self.pid_file):
                with open(self.pid_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(POLL)
        raise AssertionError("the door did not start")

    def exit_status(self):
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            if os.path.exists(self.stty_file) and os.path.getsize(self.stty_file) > 0:
                with open(self.status_file) as f:
                    return int(f.read().strip())
            time.sleep(POLL)
        raise AssertionError("the door did not end")

    def terminal_settings(self):
        with open(self.stty_file) as f:
            return f.read().split()


SGR_OR_CHAR = re.compile(r"\x1b\[([0-9;]*)m|(.)")
DEFAULT_FOREGROUND, DEFAULT_BACKGROUND = 39, 49


def colours_at_row_starts(escaped_rows):
    """The (foreground, background) SGR numbers in force at the first character
    of each row; capture-pane -e writes an SGR only where colours change."""
    foreground, background = DEFAULT_FOREGROUND, DEFAULT_BACKGROUND
    starts = []
    for row in escaped_rows:
        start = None
        for sgr, char in SGR_OR_CHAR.findall(row):
            if char:
                start = start or (foreground, background)
                continue
            for p in [int(n) for n in sgr.split(";") if n] or [0]:
                if p == 0:
                    foreground, background = DEFAULT_FOREGROUND, DEFAULT_BACKGROUND
                elif 30 <= p <= 39 or 90 <= p <= 97:
                    foreground = p
                elif 40 <= p <= 49 or 100 <= p <= 107:
                    background = p
        starts.append(start or (foreground, background))
    return starts


class SysopScreenTest(unittest.TestCase):
    terminal_type = "tmux-256color"

    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix="inkpost-e2e-")
        cls.board = os.path.join(cls.workdir, "board")
        subprocess.run([SETUP, "demo", cls.board], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def setUp(self):
        self.run_dir = tempfile.mkdtemp(dir=self.workdir)
        self.pane = Pane(self.run_dir, self.board, self.terminal_type)
        self.pane.wait_for_text("MAIN MENU")

    def tearDown(self):
        self.pane.close()

    def assertTerminalRestored(self):
        settings = self.pane.terminal_settings()
        for flag in ("icanon", "echo", "isig", "icrnl", "opost"):
            self.assertIn(flag, settings, "terminal left with -" + flag)
        self.pane.wait_for_text("AFTER-THE-DOOR")

    def test_status_rows_are_black_on_white_below_the_menu(self):
        # The menu may be up before the status rows are painted.
        rows = self.pane.wait_for(lambda rows: len(rows) > 24 and "[End]=Keys" in rows[24],
                                  "the status rows")
        self.assertIn("(Local)", rows[23])
        self.assertIn("[End]=Keys", rows[24])
        colours = colours_at_row_starts(self.pane.text(escapes=True))
        self.assertEqual(colours[23], (30, 47))
        self.assertEqual(colours[24], (30, 47))

    def test_sysop_keys_switch_the_status_view_and_ctrl_c_is_only_a_key(self):
        self.pane.keys("End")
        rows = self.pane.wait_for_text("[F5] = Dos Shell")
        self.assertIn("[\u2191\u2193] = Time", rows[24])  # code page 437 arrows 0x18 0x19
        self.pane.keys("C-c")
        self.pane.keys("Home")
        self.pane.wait_for(lambda rows: "(Local)" in rows[23], "the normal status view")
        self.assertFalse(os.path.exists(self.pane.status_file), "Ctrl-C ended the door")
        self.pane.keys("Q")
        self.assertEqual(self.pane.exit_status(), 0)
        self.assertTerminalRestored()

    def test_dos_shell_runs_on_the_sysop_terminal_and_the_screen_comes_back(self):
        self.pane.keys("F5")
        self.pane.wait_for(lambda rows: "MAIN MENU" not in "".join(rows), "the shell's screen")
        self.pane.keys("echo SHELL-$((6*7)); pwd", "Enter")
        rows = self.pane.wait_for_text("SHELL-42")
        self.assertIn(os.path.realpath(self.board), [r.strip() for r in rows])
        self.pane.keys("exit", "Enter")
        rows = self.pane.wait_for_text("MAIN MENU")
        self.assertIn("(Local)", rows[23])
        self.pane.keys("Q")
        self.assertEqual(self.pane.exit_status(), 0)

    def test_a_resized_terminal_is_painted_anew(self):
        self.pane.tmux("resize-window", "-t", "0", "-x", "40", "-y", "10")
        rows = self.pane.wait_for(lambda rows: len([r for r in rows if r]) <= 10, "a small pane")
        self.assertTrue(any("MAIN MENU" in r for r in rows))
        self.pane.tmux("resize-window", "-t", "0", "-x", str(COLUMNS), "-y", str(ROWS))
        # The rows that the small pane lost come back only by a full repaint.
        self.pane.wait_for(lambda rows: len(rows) > 24 and "[End]=Keys" in rows[24],
                           "the status rows again")
        self.pane.keys("Q")
        self.assertEqual(self.pane.exit_status(), 0)

    def test_sigterm_ends_the_door_in_order(self):
        os.kill(self.pane.door_pid(), signal.SIGTERM)
        self.assertEqual(self.pane.exit_status(), 0)
        self.assertTerminalRestored()

    def test_terminal_is_restored_even_after_sigkill(self):
        os.kill(self.pane.door_pid(), signal.SIGKILL)
        self.assertEqual(self.pane.exit_status(), 128 + signal.SIGKILL)
        self.assertTerminalRestored()


class SysopScreenOnScreenTerminalTest(SysopScreenTest):
    """The same under TERM=screen, tmux's older terminal type."""
    terminal_type = "screen"


def main():
    global INKPOST, SETUP
    if len(sys.argv) < 3:
        print("usage: test_sysop_screen.py INKPOST INKPOST-SETUP", file=sys.stderr)
        return 2
    INKPOST, SETUP = (os.path.abspath(p) for p in sys.argv[1:3])
    if shutil.which("tmux") is None:
        print("SKIPPED: tmux is not installed")
        return 0
    for binary in (INKPOST, SETUP):
        if not os.access(binary, os.X_OK):
            print(f"SKIPPED: {binary} is not built")
            return 0
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
