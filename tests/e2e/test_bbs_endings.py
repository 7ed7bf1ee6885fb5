"""Endings as a BBS of today causes them. The BBS ends the door of a caller
who hung up with SIGHUP: with the caller on standard I/O, or on the door's
controlling terminal, that is a lost carrier (status 0, "Lost Carrier!" in
the call log); SIGTERM ends the call there too. A door that cannot start
logs its failure under the node --node gave, and a caller on a line the
settings name hears once that it cannot start now."""
import fcntl
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import CallerLine, make_board  # noqa: E402

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "synchronet",
                       "DOOR.SYS")
CANNOT_START = b"\r\nInkpost cannot start now. The sysop has been told.\r\n"


def new_board(setup, drop_file=True):
    board = make_board(setup, port="COM1:")
    for name in ("DOOR.CNF", "KOVBBS.CNF", "DOOR.SYS"):
        os.remove(os.path.join(board, name))
    drop = os.path.join(board, "drop")
    os.makedirs(drop)
    if drop_file:
        shutil.copy(FIXTURE, drop)
    return board, drop


def last_log_line(board):
    with open(os.path.join(board, "inkpost.log"), "rb") as f:
        return f.read().decode("latin-1").splitlines()[-1][20:]


def signal_ending(inkpost, setup, sig, controlling, ending):
    board, drop = new_board(setup)
    line = CallerLine()
    try:
        if controlling:
            # The caller's pty is the door's controlling terminal, as under a getty.
            def take_terminal():
                os.setsid()
                fd = os.open(line.slave_name, os.O_RDWR)
                fcntl.ioctl(fd, termios.TIOCSCTTY, 0)
                os.close(fd)
            door = subprocess.Popen(
                [inkpost, "--drop-dir", drop, "--node", "1", "--line", line.slave_name,
                 "--console", "none"], cwd=board, preexec_fn=take_terminal,
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        else:
            tty = os.open(line.slave_name, os.O_RDWR | os.O_NOCTTY)
            door = subprocess.Popen(
                [inkpost, "--drop-dir", drop, "--node", "1", "--line", "stdio", "--console",
                 "none"], cwd=board, stdin=tty, stdout=tty, stderr=subprocess.PIPE)
            os.close(tty)
        line.wait_for("Enter your selection =>")
        sent = time.monotonic()
        door.send_signal(sig)
        status = door.wait(timeout=10)
        took = time.monotonic() - sent
        assert status == 0, status
        assert took < 3, took
        assert last_log_line(board) == "node 1 call end: %s, status 0" % ending, \
            last_log_line(board)
    finally:
        os.close(line.master)
        shutil.rmtree(board, ignore_errors=True)


def failure_on_stdio(inkpost, setup, missing_board=False):
    """missing_board: --board names no directory, so the door fails before its
    machine is made, and there is no call log to write."""
    board, drop = new_board(setup, drop_file=False)
    line = CallerLine()
    try:
        tty = os.open(line.slave_name, os.O_RDWR | os.O_NOCTTY)
        extra = ["--board", os.path.join(board, "gone")] if missing_board else []
        door = subprocess.Popen(
            [inkpost, "--drop-dir", drop, "--node", "3", "--line", "stdio", "--console", "none",
             *extra], cwd=board, stdin=tty, stdout=tty, stderr=subprocess.PIPE)
        os.close(tty)
        status = door.wait(timeout=10)
        error = door.stderr.read().decode("latin-1")
        line.pump(0.3)
        assert status == 1, status
        assert line.raw == CANNOT_START, line.raw
        if missing_board:
            assert error == "inkpost: --board %s: No such file or directory\n" % extra[1], error
            return
        assert error.startswith("inkpost: Could Not Read DOOR.SYS: none of DOOR.SYS"), error
        assert last_log_line(board).startswith("node 3 call end: Could Not Read DOOR.SYS: "), \
            last_log_line(board)
        assert last_log_line(board).endswith(", status 1"), last_log_line(board)
    finally:
        os.close(line.master)
        shutil.rmtree(board, ignore_errors=True)


def failure_on_a_socket(inkpost, setup):
    board, drop = new_board(setup, drop_file=False)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        listener.settimeout(10)
        door = subprocess.Popen(
            [inkpost, "--drop-dir", drop, "--node", "2", "--line",
             "tcp:127.0.0.1:%d" % listener.getsockname()[1], "--console", "none"],
            cwd=board, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE)
        connection, _ = listener.accept()
        received = b""
        with connection:
            connection.settimeout(10)
            while True:
                data = connection.recv(4096)
                if not data:
                    break
                received += data
        assert door.wait(timeout=10) == 1
        assert received == CANNOT_START, received
    finally:
        listener.close()
        shutil.rmtree(board, ignore_errors=True)


def main(inkpost, setup):
    cases = [
        ("SIGHUP, the caller on stdio",
         lambda: signal_ending(inkpost, setup, signal.SIGHUP, False, "Lost Carrier!")),
        ("SIGHUP, the caller on the controlling terminal",
         lambda: signal_ending(inkpost, setup, signal.SIGHUP, True, "Lost Carrier!")),
        ("SIGTERM", lambda: signal_ending(
            inkpost, setup, signal.SIGTERM, False,
            "ended by a signal (SIGTERM, or a hang-up of the sysop's terminal)")),
        ("a start-up failure, the caller on stdio", lambda: failure_on_stdio(inkpost, setup)),
        ("a --board that is not there, the caller on stdio",
         lambda: failure_on_stdio(inkpost, setup, missing_board=True)),
        ("a start-up failure, the caller on a socket",
         lambda: failure_on_a_socket(inkpost, setup)),
    ]
    failures = 0
    for name, run in cases:
        try:
            run()
            print("PASS:", name)
        except AssertionError as e:
            failures += 1
            print("FAIL:", name, e)
    print("%d failed" % failures)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
