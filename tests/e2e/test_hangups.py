#!/usr/bin/env python3
"""Every way a caller's line can end is seen at once, whatever the line was
doing: a telnet caller who hangs up inside a subnegotiation, a Unix socket
closed with the door's bytes unread (the door's next read or write fails
with ECONNRESET or EPIPE), pipes closed, a pty hung up, and a hang-up of the
door's controlling terminal when the sysop has no console there. Each ends
in "Lost Carrier!" within a second, and the call log says so.
Usage: test_hangups.py INKPOST INKPOST-SETUP
"""
import os
import pty
import select
import shutil
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402

MENU = b"Enter your selection =>"
IAC, SB, NAWS = 255, 250, 31
# Seconds from the hang-up to the door's end: the end seen within a second,
# then the farewell's pause of a second.
LIMIT = 2.0


def read_until(fd, marker, seconds=30):
    got = b""
    end = time.monotonic() + seconds
    while marker not in got:
        left = end - time.monotonic()
        assert left > 0, "never saw %r; got %r" % (marker, got[-300:])
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b""
            assert data, "the line ended before %r; got %r" % (marker, got[-300:])
            got += data
    return got


def start(inkpost, board, line, pass_fds=(), stdin=subprocess.DEVNULL,
          stdout=subprocess.DEVNULL, extra_env=None, **kw):
    env = dict(os.environ, INKPOST_COM1=line, INKPOST_CONSOLE="none", **(extra_env or {}))
    return subprocess.Popen([inkpost], cwd=board, env=env, pass_fds=pass_fds, stdin=stdin,
                            stdout=stdout, stderr=subprocess.DEVNULL, **kw)


def socket_door(inkpost, board, options):
    ours, theirs = socket.socketpair()
    door = start(inkpost, board, "fd:%d%s" % (theirs.fileno(), options),
                 pass_fds=[theirs.fileno()])
    theirs.close()
    return door, ours


def telnet_subnegotiation(inkpost, board, options):
    door, ours = socket_door(inkpost, board, options)
    if "auto" in options:
        time.sleep(0.2)
        ours.sendall(b"\x1b[1;1R\x1b[1;2R")  # a UTF-8 terminal's answers
    read_until(ours.fileno(), MENU)
    ours.sendall(bytes([IAC, SB, NAWS, 0]))  # no IAC SE follows
    time.sleep(0.2)
    ours.close()
    return door


def socket_reset(inkpost, board):
    # The caller reads nothing more, sends CR (the menu is sent again) and
    # closes with the door's bytes unread: a reset, not an end of file.
    ours, theirs = socket.socketpair()
    door = start(inkpost, board, "stdio", stdin=theirs, stdout=theirs)
    theirs.close()
    read_until(ours.fileno(), MENU)
    ours.sendall(b"\r")
    ours.close()
    return door


def closed_pipes(inkpost, board):
    to_door_r, to_door_w = os.pipe()
    from_door_r, from_door_w = os.pipe()
    door = start(inkpost, board, "stdio", stdin=to_door_r, stdout=from_door_w)
    os.close(to_door_r)
    os.close(from_door_w)
    read_until(from_door_r, MENU)
    os.close(to_door_w)
    os.close(from_door_r)
    return door


def pty_hung_up(inkpost, board):
    master, slave = pty.openpty()
    door = start(inkpost, board, os.ttyname(slave))
    read_until(master, MENU)
    os.close(slave)
    os.close(master)
    return door


def controlling_terminal_hung_up(inkpost, board):
    # The BBS's pty is the door's controlling terminal, the caller on a
    # socket; when the caller goes the BBS ends that pty (SIGHUP).
    master, slave = pty.openpty()
    ours, theirs = socket.socketpair()
    door = subprocess.Popen(
        [inkpost, "--console", "none", "--line", "fd:%d" % theirs.fileno()], cwd=board,
        env=dict(os.environ), pass_fds=[theirs.fileno()], stdin=slave, stdout=slave,
        stderr=slave, start_new_session=True,
        preexec_fn=lambda: __import__("fcntl").ioctl(0, __import__("termios").TIOCSCTTY, 0))
    os.close(slave)
    theirs.close()
    read_until(ours.fileno(), MENU)
    os.close(master)
    return door, ours


def main(inkpost, setup):
    board = make_board(setup)
    log = os.path.join(board, "inkpost.log")
    failures = []
    cases = [
        ("telnet subnegotiation, fd:N,telnet", lambda: telnet_subnegotiation(inkpost, board, ",telnet")),
        ("telnet subnegotiation, fd:N,telnet,utf8",
         lambda: telnet_subnegotiation(inkpost, board, ",telnet,utf8")),
        ("telnet subnegotiation, fd:N,telnet,auto",
         lambda: telnet_subnegotiation(inkpost, board, ",telnet,auto")),
        ("Unix socket reset, stdio", lambda: socket_reset(inkpost, board)),
        ("pipes closed, stdio", lambda: closed_pipes(inkpost, board)),
        ("pty hung up", lambda: pty_hung_up(inkpost, board)),
        ("SIGHUP of the controlling pty, --console none",
         lambda: controlling_terminal_hung_up(inkpost, board)),
    ]
    try:
        for name, case in cases:
            if os.path.exists(log):
                os.remove(log)
            made = case()
            door, keep = made if isinstance(made, tuple) else (made, None)
            hung_up = time.monotonic()
            try:
                status = door.wait(timeout=LIMIT + 4)
            except subprocess.TimeoutExpired:
                door.kill()
                door.wait()
                failures.append("%s: the door did not end" % name)
                continue
            finally:
                if keep is not None:
                    keep.close()
            took = time.monotonic() - hung_up
            with open(log, encoding="latin-1") as f:
                ending = [l for l in f.read().splitlines() if "call end:" in l]
            print("%-50s %.2f s  %s" % (name, took, ending))
            if took > LIMIT:
                failures.append("%s: ended after %.2f s" % (name, took))
            if status != 0 or len(ending) != 1 or \
                    not ending[0].endswith("call end: Lost Carrier!, status 0"):
                failures.append("%s: status %s, log %r" % (name, status, ending))
        assert not failures, "\n".join(failures)
        print("%d passed, 0 failed" % len(cases))
    finally:
        shutil.rmtree(board, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
