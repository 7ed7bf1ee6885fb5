"""Socket mode of a Linux BBS of today: for each node the BBS listens on
127.0.0.1 and the door connects to it (tcp:127.0.0.1:PORT), with the BBS's
own DOOR.SYS in a per-node drop directory. Two nodes call at once; each
adds a message and lists it; the call log holds both nodes' lines whole."""
import os
import select
import shutil
import socket
import subprocess
import sys
import time

import pyte

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "enigma",
                       "DOOR.SYS")


class SocketCaller:
    def __init__(self, connection):
        self.connection = connection
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)

    def pump(self, seconds):
        ready, _, _ = select.select([self.connection], [], [], seconds)
        if ready:
            data = self.connection.recv(65536)
            if data:
                self.stream.feed(data)

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def wait_for(self, text, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if text in self.text():
                return
            self.pump(0.05)
        raise AssertionError("never saw %r; screen:\n%s" % (text, self.text()))

    def type(self, text):
        for ch in text:
            self.connection.sendall(ch.encode("latin-1"))
            self.pump(0.03)


def start_node(inkpost, board, node, log):
    drop = os.path.join(board, "drop", "node%d" % node)
    os.makedirs(drop)
    shutil.copy(FIXTURE, os.path.join(drop, "DOOR.SYS"))
    shutil.copy(os.path.join(board, "KOVBBS.CNF"), drop)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    port = listener.getsockname()[1]
    door = subprocess.Popen(
        [inkpost, "--drop-dir", drop, "--node", str(node), "--line",
         "tcp:127.0.0.1:%d" % port, "--console", "none", "--log", log],
        cwd=board, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE)
    listener.settimeout(10)
    connection, _ = listener.accept()
    listener.close()
    return door, SocketCaller(connection)


def main(inkpost, setup):
    board = make_board(setup, port="COM1:")
    log = os.path.join(board, "calls.log")
    doors = []
    try:
        calls = [start_node(inkpost, board, node, log) for node in (1, 2)]
        doors = [door for door, _ in calls]
        callers = [caller for _, caller in calls]
        for c in callers:
            c.wait_for("Enter your selection =>")
        # Interleaved: both calls are in the door at the same time.
        for c in callers:
            c.type("a")
        for c in callers:
            c.wait_for("  1 =>")
        for n, c in enumerate(callers, 1):
            c.type("Boat %d sails\r\r" % n)
        for c in callers:
            c.wait_for("{S}ave =>")
        for n, c in enumerate(callers, 1):
            c.type("s")
            c.wait_for("Type headline (25 chars) =>")
            c.type("Boat %d\r" % n)
            c.wait_for("Enter your selection =>")
        for c in callers:
            c.type("e")
            c.wait_for("], {R}, {Q} =>")
            assert "Boat 1" in c.text() and "Boat 2" in c.text(), c.text()
            c.type("q\r")
            c.wait_for("Enter your selection =>")
            c.type("q")
        for door in doors:
            assert door.wait(timeout=30) == 0
            assert door.stderr.read() == b""

        with open(log, "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
        for node in (1, 2):
            mine = [l[20:] for l in lines if l[20:].startswith("node %d " % node)]
            assert len(mine) == 3, lines
            assert mine[0].startswith("node %d call start: Ada Caller, 256 minutes left, COM1: at "
                                      "57600, from DOOR.SYS, on tcp:127.0.0.1:" % node), mine
            assert mine[1].startswith('node %d add: conference "Main Board", message ' % node)
            assert mine[1].endswith(', "Boat %d"' % node), mine
            assert mine[2] == "node %d call end: quit, status 0" % node, mine
        assert len(lines) == 6, lines
        assert all("sails" not in l and "NOPE" not in l for l in lines), lines
        print("1 passed, 0 failed")
    finally:
        for door in doors:
            if door.poll() is None:
                door.kill()
        shutil.rmtree(board, ignore_errors=True)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
