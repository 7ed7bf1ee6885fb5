"""The door under the BBSes of today, from their own drop files exactly as
they wrote them, with nothing made by hand: no DOOR.CNF, no KOVBBS.CNF, the
BBS's working directory elsewhere and the board named with --board. Each
is a whole call (menu, add, list, quit) ending with status 0, and the call
log in the board names the caller and the file read. Then a stale drop file
of an earlier call beside the fresh one, both ways round."""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

import pyte

sys.path.insert(0, os.path.dirname(__file__))
from caller import CallerLine, add_list_and_quit, make_board  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
# The descriptor the socket-mode DOOR32.SYS names on its line 2.
HANDED_DESCRIPTOR = 11


class FdCaller(CallerLine):
    """The caller's end of a socket, read through pyte."""

    def __init__(self, fd):
        self.master = fd
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""


class Call:
    """A board of the door's own files only, a drop directory holding what
    the BBS wrote, and a working directory of the BBS's elsewhere."""

    def __init__(self, setup):
        self.board = make_board(setup, port="COM1:")
        for name in ("DOOR.CNF", "KOVBBS.CNF", "DOOR.SYS"):
            os.remove(os.path.join(self.board, name))
        self.drop = tempfile.mkdtemp(prefix="inkpost-e2e-drop-")
        self.elsewhere = tempfile.mkdtemp(prefix="inkpost-e2e-bbs-")

    def put(self, fixture, name=None, age=0):
        target = os.path.join(self.drop, name or os.path.basename(fixture))
        shutil.copyfile(os.path.join(FIXTURES, fixture), target)
        when = time.time() - age
        os.utime(target, (when, when))

    def start(self, inkpost, *args, drop_file=None, **popen):
        where = ["--drop-file", drop_file] if drop_file else ["--drop-dir", self.drop]
        command = [inkpost, "--board", self.board, *where, "--node", "1", "--console", "none",
                   *args]
        return subprocess.Popen(command, cwd=self.elsewhere, stderr=subprocess.PIPE, **popen)

    def log_events(self):
        with open(os.path.join(self.board, "inkpost.log"), "rb") as f:
            return [l[20:] for l in f.read().decode("latin-1").splitlines()]

    def remove(self):
        for d in (self.board, self.drop, self.elsewhere):
            shutil.rmtree(d, ignore_errors=True)


def whole_call(line, door, farewell):
    add_list_and_quit(line)
    line.wait_for(farewell)
    status = door.wait(timeout=30)
    error = door.stderr.read()
    assert status == 0, (status, error)
    assert error == b"", error


def expect_log(call, start, page_length=None):
    """page_length: the log's page-length line, for a file that gives none."""
    events = call.log_events()
    # The line behind COM1: follows ("on stdio (/dev/pts/3)", "on tcp:127.0.0.1:5000").
    assert events[0].startswith("node 1 call start: " + start) and ", on " in events[0], events
    expected = ["node 1 page length: " + page_length] if page_length else []
    assert events[1:-2] == expected, events
    assert events[-2].startswith('node 1 add: conference "Main Board", message '), events
    assert events[-1] == "node 1 call end: quit, status 0", events


# The demo board's own name, which the farewell names when the BBS names none.
FAREWELL = "Returning to Inkpost Demo BBS."
NO_HEIGHT = "%s gives none, nor the caller's terminal its height: 24 rows)"


def on_stdio(inkpost, call, *args, farewell=FAREWELL, drop_file=None):
    line = CallerLine()
    tty = os.open(line.slave_name, os.O_RDWR | os.O_NOCTTY)
    door = call.start(inkpost, "--line", "stdio", *args, drop_file=drop_file, stdin=tty,
                      stdout=tty)
    os.close(tty)
    try:
        whole_call(line, door, farewell)
    finally:
        os.close(line.master)
        if door.poll() is None:
            door.kill()


def handed_socket(inkpost, setup):
    """Socket mode: the BBS hands the caller's socket over as descriptor 11."""
    call = Call(setup)
    ours, theirs = socket.socketpair()
    try:
        call.put("synchronet/DOOR32.SYS")
        os.dup2(theirs.fileno(), HANDED_DESCRIPTOR)
        door = call.start(inkpost, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          pass_fds=(HANDED_DESCRIPTOR,))
        os.close(HANDED_DESCRIPTOR)
        theirs.close()
        try:
            whole_call(FdCaller(ours.fileno()), door, FAREWELL)
        finally:
            if door.poll() is None:
                door.kill()
        expect_log(call, "Ada Caller, 239 minutes left, COM1: at 38400, from DOOR32.SYS, on fd:11 "
                   "(socket)", "24 (" + NO_HEIGHT % "DOOR32.SYS")
    finally:
        ours.close()
        call.remove()


def stdio_door_sys(inkpost, setup):
    """Standard I/O with each BBS's 52-line DOOR.SYS: lone line feeds, CR LF."""
    for fixture, start in (
            ("synchronet/DOOR.SYS", "Ada Caller, 238 minutes left, COM1: at 38400, from DOOR.SYS"),
            ("enigma/DOOR.SYS", "Ada Caller, 256 minutes left, COM1: at 57600, from DOOR.SYS")):
        call = Call(setup)
        try:
            call.put(fixture)
            on_stdio(inkpost, call)
            expect_log(call, start)
        finally:
            call.remove()


def no_handle_tcp(inkpost, setup):
    """A DOOR32.SYS without a handle: the door connects to the BBS's socket."""
    call = Call(setup)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        call.put("enigma/door32.sys")
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        listener.settimeout(10)
        door = call.start(inkpost, "--line", "tcp:127.0.0.1:%d" % listener.getsockname()[1],
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        try:
            connection, _ = listener.accept()
            with connection:
                whole_call(FdCaller(connection.fileno()), door, FAREWELL)
        finally:
            if door.poll() is None:
                door.kill()
        # The alias of line 7, the name ENiGMA's DORINFO1.DEF gives too.
        expect_log(call, "NightDesk, 546 minutes left, COM1: at 115200, from door32.sys",
                   "24 (" + NO_HEIGHT % "door32.sys")
    finally:
        listener.close()
        call.remove()


def dorinfo(inkpost, setup):
    """DORINFO1.DEF, named by its path alone, names the BBS the door returns to."""
    call = Call(setup)
    try:
        call.put("enigma/DORINFO1.DEF")
        on_stdio(inkpost, call, farewell="Returning to Night Owl ENiGMA.",
                 drop_file=os.path.join(call.drop, "DORINFO1.DEF"))
        expect_log(call, "NightDesk, 546 minutes left, COM1: at 57600, from DORINFO1.DEF",
                   "24 (" + NO_HEIGHT % "DORINFO1.DEF")
    finally:
        call.remove()


def stale_file_beside_a_fresh_one(inkpost, setup):
    """An hour-old drop file of an earlier caller never makes the call."""
    for stale, fresh, caller in (("enigma/DOOR.SYS", "synchronet/DOOR32.SYS", "Ada Caller, 239"),
                                 ("enigma/door32.sys", "synchronet/DOOR.SYS", "Ada Caller, 238")):
        call = Call(setup)
        try:
            call.put(stale, age=3600)
            call.put(fresh)
            line = CallerLine()
            tty = os.open(line.slave_name, os.O_RDWR | os.O_NOCTTY)
            door = call.start(inkpost, "--line", "stdio", stdin=tty, stdout=tty)
            os.close(tty)
            try:
                line.wait_for("Enter your selection =>")
                line.type("q")
                assert door.wait(timeout=30) == 0
            finally:
                os.close(line.master)
                if door.poll() is None:
                    door.kill()
            events = call.log_events()
            assert events[0].startswith("node 1 call start: " + caller + " minutes left"), events
            assert events[0].endswith("from %s, on stdio (%s)"
                                      % (os.path.basename(fresh), line.slave_name)), events
        finally:
            call.remove()


def main(inkpost, setup):
    failures = 0
    for test in (handed_socket, stdio_door_sys, no_handle_tcp, dorinfo,
                 stale_file_beside_a_fresh_one):
        try:
            test(inkpost, setup)
            print("PASS:", test.__name__)
        except AssertionError as e:
            failures += 1
            print("FAIL:", test.__name__, e)
    print("%d failed" % failures)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
