#!/usr/bin/env python3
"""A caller with a real telnet client on a socket door with the telnet line
option: character mode, one echo, Backspace (DEL) erases, cursor keys do
nothing, every clear starts at the top, and the message is stored with
exactly the text typed. Also: an fd:N line whose descriptor is not open is a
port that cannot be opened.
Usage: test_telnet_call.py INKPOST INKPOST-SETUP
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402

UTF8 = dict(os.environ, LC_ALL="C.UTF-8")
MENU_PROMPT = "Enter your selection =>"
TITLE = "      Inkpost  1.0"
PATIENCE = 30  # seconds for what is due to show, on a loaded machine too


class TelnetCaller:
    """The telnet program in a tmux pane of its own server."""

    def __init__(self, workdir, port):
        self.socket = os.path.join(workdir, "tmux.sock")
        # The pane outlives the client, which ends when the door closes the line.
        self.tmux("new-session", "-d", "-x", "80", "-y", "25",
                  f"telnet 127.0.0.1 {port}; sleep 600")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-u", "-S", self.socket, *args], env=UTF8, check=True,
                              capture_output=True, text=True).stdout

    def text(self):
        return self.tmux("capture-pane", "-p", "-t", "0")

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "0", *keys)
        time.sleep(0.1)

    def type(self, text):
        for ch in text:  # one key at a time, as a caller types
            self.tmux("send-keys", "-t", "0", "-l", ch)
            time.sleep(0.03)

    def wait_for(self, text, gone=None, seconds=PATIENCE):
        """The screen once it shows text (and no longer shows gone)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            screen = self.text()
            if text in screen and (gone is None or gone not in screen):
                return screen
            time.sleep(0.05)
        raise AssertionError("never saw %r; screen:\n%s" % (text, self.text()))

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)


def door_env(line):
    return dict(os.environ, INKPOST_COM1=line, INKPOST_CONSOLE="none")


def closed_descriptor(inkpost, board):
    # Python closes every descriptor above 2 in the child: fd 3 is not open.
    started = time.monotonic()
    result = subprocess.run([inkpost], cwd=board, env=door_env("fd:3"), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
    assert result.returncode == 1, (result.returncode, result.stdout, result.stderr)
    assert result.stdout == b"", result.stdout  # nothing went to a descriptor by mistake
    assert time.monotonic() - started < 10


def telnet_call(inkpost, board, workdir):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    caller = TelnetCaller(workdir, listener.getsockname()[1])
    door = None
    try:
        listener.settimeout(PATIENCE)
        connection, _ = listener.accept()
        fd = connection.fileno()
        door = subprocess.Popen([inkpost], cwd=board, env=door_env(f"fd:{fd},telnet"),
                                pass_fds=(fd,), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        connection.close()
        screen = caller.wait_for(MENU_PROMPT)
        assert screen.splitlines()[0] == TITLE, screen  # the clear homed the cursor

        caller.keys("a")  # no Enter: the client is in character mode
        caller.wait_for("  1 =>")
        caller.type("typo zz")
        caller.keys("BSpace", "BSpace")  # tmux sends DEL, as the client passes it on
        caller.type("ok")
        caller.keys("Enter")
        screen = caller.wait_for("  2 =>")
        lines = [line.rstrip() for line in screen.splitlines()]
        assert "  1 => typo ok" in lines, screen  # one echo, erased as typed
        caller.keys("Enter")
        caller.wait_for("{A}bort, {B}lank, {C}ontinue, {S}ave =>")
        caller.keys("s")
        caller.wait_for("Type headline (25 chars) =>")
        caller.type("Owl meeting")
        caller.keys("Enter")
        screen = caller.wait_for(MENU_PROMPT, gone="Type headline")
        assert screen.splitlines()[0] == TITLE, screen

        # Up would be "A", Right and Left "C" and "D": none of them acts.
        caller.keys("Up", "Right", "Left", "F1")
        time.sleep(0.5)
        screen = caller.text()
        assert "  1 =>" not in screen and "Conference" not in screen.split(MENU_PROMPT)[-1], screen

        caller.keys("q")
        caller.wait_for("Returning to Inkpost Demo BBS.")
        status = door.wait(timeout=PATIENCE)
        assert status == 0, (status, door.stderr.read())
        with open(os.path.join(board, "MAIN", "QUARV.WP"), "rb") as f:
            messages = f.read()
        assert messages[6:36] == b"Owl meeting".ljust(30), messages[6:36]
        assert messages[38:] == b"typo ok".ljust(60), messages[38:]
    finally:
        if door and door.poll() is None:
            door.kill()
        caller.close()
        listener.close()


def main(inkpost, setup):
    inkpost = os.path.abspath(inkpost)
    setup = os.path.abspath(setup)
    failures = 0
    for test in (closed_descriptor, telnet_call):
        board = make_board(setup)
        workdir = tempfile.mkdtemp(prefix="inkpost-telnet-")
        try:
            if test is closed_descriptor:
                test(inkpost, board)
            else:
                test(inkpost, board, workdir)
            print("PASS:", test.__name__)
        except AssertionError as e:
            failures += 1
            print("FAIL:", test.__name__, e)
        finally:
            shutil.rmtree(board, ignore_errors=True)
            shutil.rmtree(workdir, ignore_errors=True)
    print(f"{2 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
