#!/usr/bin/env python3
"""A descriptor that cannot carry the caller's line is refused at the start:
DOOR32.SYS's handle or an fd:N line that is open for writing only (a pipe's
end), for reading only (a file) or not at all. The door ends at once with
status 1, and the reason is on standard error and in the call log, where
before it showed the menu to nobody and held the node.
Usage: test_descriptors.py INKPOST INKPOST-SETUP
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from test_todays_bbs import Call  # noqa: E402

PATIENCE = 15  # seconds; a door that holds the node waits far longer


def door32(call, handle):
    """DOOR32.SYS of a socket-mode BBS, by hand: comm type 2, the handle on line 2."""
    with open(os.path.join(call.drop, "DOOR32.SYS"), "w", newline="\r\n") as f:
        f.write("2\n%d\n38400\nThe BBS\n1\nAda Caller\nAda\n50\n239\n1\n1\n" % handle)


def main(inkpost, setup):
    call = Call(setup)
    scratch = tempfile.mkdtemp(prefix="inkpost-e2e-fd-")
    read_only = os.path.join(scratch, "file")
    open(read_only, "w").close()
    failures = []
    # (case, DOOR32.SYS handle or None, --line or None, how the descriptor is set up, reason)
    cases = [
        ("handle 1, a write-only pipe", 1, None, "stdout-pipe",
         "standard output (descriptor 1) is open for writing only"),
        ("handle 0, a read-only file", 0, None, "stdin-file",
         "standard input (descriptor 0) is open for reading only"),
        ("--line fd:40, a pipe's writing end", None, "fd:40", "fd40-pipe",
         "descriptor 40 is open for writing only"),
        ("handle 7, not open", 7, None, None, "the BBS passed no such descriptor"),
    ]
    try:
        for name, handle, line, setup_fd, reason in cases:
            log = os.path.join(call.board, "inkpost.log")
            if os.path.exists(log):
                os.remove(log)
            door32(call, handle if handle is not None else 40)
            popen = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL}
            opened = []  # the door's ends, closed here once it has them
            kept = []  # the BBS's ends, held open as a BBS holds them
            if setup_fd == "stdout-pipe":
                r, w = os.pipe()
                opened.append(w)
                kept.append(r)
                popen["stdout"] = w
            elif setup_fd == "stdin-file":
                fd = os.open(read_only, os.O_RDONLY)
                opened.append(fd)
                popen["stdin"] = fd
            elif setup_fd == "fd40-pipe":
                r, w = os.pipe()
                opened.append(w)
                kept.append(r)
                os.dup2(w, 40)
                opened.append(40)
                popen["pass_fds"] = (40,)
            args = ["--line", line] if line else []
            door = call.start(inkpost, *args, **popen)
            for fd in opened:
                os.close(fd)
            try:
                status = door.wait(timeout=PATIENCE)
            except subprocess.TimeoutExpired:
                door.kill()
                door.wait()
                failures.append("%s: the door went on" % name)
                continue
            finally:
                for fd in kept:
                    os.close(fd)
            error = door.stderr.read().decode("latin-1")
            events = call.log_events()
            print("%-38s status %d  %s" % (name, status, error.strip()))
            if status != 1:
                failures.append("%s: status %d" % (name, status))
            if reason not in error:
                failures.append("%s: standard error %r" % (name, error))
            if not events or reason not in events[-1] or not events[-1].endswith(", status 1"):
                failures.append("%s: log %r" % (name, events))
        assert not failures, "\n".join(failures)
        print("%d passed, 0 failed" % len(cases))
    finally:
        call.remove()
        os.remove(read_only)
        os.rmdir(scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
