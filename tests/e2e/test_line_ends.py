#!/usr/bin/env python3
"""The end of a call is seen the moment it happens, also when it comes with
the caller's last bytes, and a key typed before the door starts is taken.

Each line below ends while the door waits at its menu, or before it starts;
the door must end within two seconds with a call-end line in the call log:
- a socket caller who sends CR and closes;
- a pipe on standard input that carries "q" and ends (the q quits);
- a pipe that carries a key that is no command and ends (the carrier is lost);
- a pty caller who typed "q" before the door started (the q quits);
- a pty caller who sends CR and hangs up.
Usage: test_line_ends.py INKPOST INKPOST-SETUP
"""
import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import CallerLine, make_board  # noqa: E402

ALLOWED = 2.0  # seconds from the end of the line to the end of the door
QUIT = "call end: quit, status 0"
LOST = "call end: Lost Carrier!, status 0"
MENU = "Enter your selection =>"


def call_ends(log):
    with open(log, encoding="latin-1") as f:
        return [line.rstrip("\n") for line in f if " call end: " in line]


def finished(door, since, what):
    try:
        door.wait(timeout=10)
    except subprocess.TimeoutExpired:
        door.kill()
        door.wait()
        raise AssertionError("%s: the door was still running after 10 s" % what)
    took = time.monotonic() - since
    assert took < ALLOWED, "%s: the door took %.2f s to end" % (what, took)
    return took


def socket_caller(inkpost, board, log):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    door = subprocess.Popen(
        [inkpost, "--line", "tcp:127.0.0.1:%d" % listener.getsockname()[1], "--console", "none",
         "--log", log], cwd=board, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    listener.settimeout(10)
    connection, _ = listener.accept()
    listener.close()
    seen = b""
    end = time.monotonic() + 30
    while MENU.encode() not in seen and time.monotonic() < end:
        connection.settimeout(1)
        try:
            seen += connection.recv(65536)
        except socket.timeout:
            pass
    assert MENU.encode() in seen, "the socket caller never saw the menu"
    connection.sendall(b"\r")
    connection.close()
    return finished(door, time.monotonic(), "socket caller sending CR and closing")


def pipe_caller(inkpost, board, log, keys):
    start = time.monotonic()
    environment = dict(os.environ, INKPOST_COM1="stdio", INKPOST_CONSOLE="none",
                       INKPOST_LOG=log)
    door = subprocess.Popen([inkpost], cwd=board, env=environment, stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    door.stdin.write(keys)
    door.stdin.close()
    return finished(door, start, "pipe carrying %r" % keys)


def pty_caller(inkpost, board, log, early=b"", late=None):
    line = CallerLine()
    if early:
        # Typed before the door opens the line: the pty keeps it until then.
        slave = os.open(line.slave_name, os.O_RDWR | os.O_NOCTTY)
        os.write(line.master, early)
        os.close(slave)
    start = time.monotonic()
    environment = dict(os.environ, INKPOST_COM1=line.slave_name, INKPOST_CONSOLE="none",
                       INKPOST_LOG=log)
    door = subprocess.Popen([inkpost], cwd=board, env=environment, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if late is not None:
            line.wait_for(MENU)
            os.write(line.master, late)
            start = time.monotonic()
            os.close(line.master)
            line.master = None
        else:
            while door.poll() is None and time.monotonic() - start < 10:
                line.pump(0.05)
        return finished(door, start, "pty caller %r then %r" % (early, late))
    finally:
        if line.master is not None:
            os.close(line.master)


def main(inkpost, setup):
    board = make_board(setup)
    log = os.path.join(board, "calls.log")
    cases = [
        ("socket: CR and close", lambda: socket_caller(inkpost, board, log), LOST),
        ("pipe: q and its end", lambda: pipe_caller(inkpost, board, log, b"q"), QUIT),
        ("pipe: q CR LF and its end", lambda: pipe_caller(inkpost, board, log, b"q\r\n"), QUIT),
        ("pipe: a key and its end", lambda: pipe_caller(inkpost, board, log, b"\r"), LOST),
        ("pty: q typed before the start", lambda: pty_caller(inkpost, board, log, early=b"q"),
         QUIT),
        ("pty: CR and hang-up", lambda: pty_caller(inkpost, board, log, late=b"\r"), LOST),
    ]
    failures = 0
    for name, run, ending in cases:
        before = len(call_ends(log)) if os.path.exists(log) else 0
        try:
            took = run()
            ends = call_ends(log)[before:]
            assert len(ends) == 1 and ends[0].endswith(ending), \
                "%s: call end lines %r, wanted one ending %r" % (name, ends, ending)
            print("ok: %s, ended in %.2f s" % (name, took))
        except AssertionError as e:
            failures += 1
            print("FAIL:", e)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
