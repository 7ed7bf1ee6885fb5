"""The caller's side of a call on a pty: the built door has the pty's other
side as its COM1, and the caller's screen is read back through an
independent terminal emulator.

Every test runs under isolated.py, in a TMPDIR of its own that is removed
afterwards: what tempfile makes is gone however the test ends. A directory
made elsewhere (OtherUser's, outside a private TMPDIR) is listed for it too."""
import os
import pty
import select
import shutil
import subprocess
import tempfile
import time

import pyte


class CallerLine:
    """The caller's end of a pty, read through pyte."""

    def __init__(self):
        self.master, slave = pty.openpty()
        self.slave_name = os.ttyname(slave)
        os.close(slave)
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                continue
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            self.raw += data
            self.stream.feed(data)

    def wait_for(self, text, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if text in self.text():
                return True
            self.pump(0.05)
        raise AssertionError("never saw %r; screen:\n%s" % (text, self.text()))

    def wait_for_bytes(self, data, start=0, seconds=30):
        """Waits for bytes the caller received after offset start (screens go by fast)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            at = self.raw.find(data, start)
            if at >= 0:
                return at + len(data)
            self.pump(0.05)
        raise AssertionError("never received %r; got:\n%r" % (data, self.raw[start:]))

    def send(self, text, encoding="latin-1"):
        os.write(self.master, text.encode(encoding))

    def type(self, text, pause=0.05):
        for ch in text:
            os.write(self.master, ch.encode("latin-1"))
            self.pump(pause)

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)


class Caller(CallerLine):
    """A caller with the door started on the other side of the line."""

    def __init__(self, inkpost, board, args=(), env=None, faketime=None, line_options=""):
        super().__init__()
        environment = dict(os.environ)
        environment.update({"INKPOST_COM1": self.slave_name + line_options,
                            "INKPOST_CONSOLE": "none"})
        environment.update(env or {})
        command = [inkpost, *args]
        if faketime:  # a time, or faketime's own arguments as a list
            command = ["faketime", *([faketime] if isinstance(faketime, str) else faketime),
                       *command]
        self.process = subprocess.Popen(command, cwd=board, env=environment,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)

    def finish(self, seconds=30):
        try:
            status = self.process.wait(timeout=seconds)
        finally:
            if self.process.poll() is None:
                self.process.kill()
            os.close(self.master)
        return status


def add_list_and_quit(line):
    """From the main menu: adds the message "Ferry", finds it in the list, quits."""
    line.wait_for("Enter your selection =>")
    line.type("a")
    line.wait_for("  1 =>")
    line.type("Ferry leaves at noon\r")
    line.wait_for("  2 =>")
    line.type("\r")
    line.wait_for("{A}bort, {B}lank, {C}ontinue, {S}ave =>")
    line.type("s")
    line.wait_for("Type headline (25 chars) =>")
    line.type("Ferry\r")
    line.wait_for("Enter your selection =>")
    line.type("e")
    line.wait_for("], {R}, {Q} =>")
    assert "Ferry" in line.text(), line.text()
    line.type("q\r")
    line.wait_for("Enter your selection =>")
    line.type("q")


def make_board(setup, port="COM1:", extra=(), parent=None, prefix="inkpost-e2e-"):
    """A demo board without news, so each test's messages are its own."""
    board = tempfile.mkdtemp(prefix=prefix, dir=parent)
    subprocess.run([setup, "demo", board, "--port", port, "--no-news", *extra], check=True,
                   stdout=subprocess.DEVNULL)
    return board


def as_user(uid, gid):
    """A preexec_fn that makes the child that user, with no other group."""
    def drop():
        os.setgroups([])
        os.setgid(gid)
        os.setuid(uid)
    return drop


def user_reaches(uid, gid, path):
    """Whether that user can search the path, every directory above it included."""
    return subprocess.run(["test", "-x", path], preexec_fn=as_user(uid, gid),
                          capture_output=True).returncode == 0


class OtherUser:
    """Programs run as another user, who may not reach the build or TMPDIR (a
    checkout in a private home directory, a TMPDIR of mode 0700): copies of
    the programs in a directory that user can reach, boards made there too.
    reason says why there is none; the test then skips."""

    def __init__(self, uid, gid, *programs):
        self.uid, self.gid = uid, gid
        self.base, self.reason = None, None
        for parent in (tempfile.gettempdir(), "/tmp", "/var/tmp", "/dev/shm"):
            if not os.path.isdir(parent):
                continue
            base = tempfile.mkdtemp(prefix="inkpost-", dir=parent)
            if parent != tempfile.gettempdir() and os.environ.get("INKPOST_E2E_OUTSIDE"):
                with open(os.environ["INKPOST_E2E_OUTSIDE"], "a") as f:
                    f.write(base + "\n")  # the runner removes it however the test ends
            os.chmod(base, 0o755)
            if user_reaches(uid, gid, base):
                self.base = base
                break
            shutil.rmtree(base)
        if self.base is None:
            self.reason = "no directory here that uid %d can reach" % uid
            return
        self.programs = []
        for program in programs:
            copy = os.path.join(self.base, os.path.basename(program))
            shutil.copy(program, copy)
            os.chmod(copy, 0o755)
            self.programs.append(copy)

    def board(self, setup, **options):
        # Short names: a test may store the board's path in a 44-byte field.
        board = make_board(setup, parent=self.base, prefix="b-", **options)
        os.chmod(board, 0o755)
        return board

    def remove(self):
        if self.base:
            shutil.rmtree(self.base, ignore_errors=True)
