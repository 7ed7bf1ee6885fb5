#!/usr/bin/env python3
"""The set-up tool walks a message file of any length in the same memory and
in time that grows with the file, and refuses oversized input at once.

A zero-filled QUARV.WP (sparse, so the test stays fast) is a file of 38-byte
messages with no text: 200 MB of it holds 5.5 million of them.
Usage: test_setup_big_files.py INKPOST INKPOST-SETUP
"""
import os
import resource
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402

MB = 1 << 20
# Every run has this much address space at most, its libraries included: the
# tool's read-ahead and one message at a time fit, a file's worth never does.
ADDRESS_SPACE_LIMIT = 32 * MB


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE_LIMIT, ADDRESS_SPACE_LIMIT))


def run(setup, board, args, stdin=subprocess.DEVNULL):
    """Status, bytes written, stderr and seconds of one run within the limit."""
    start = time.monotonic()
    child = subprocess.Popen([setup, *args], cwd=board, stdin=stdin, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, preexec_fn=limited)
    out_size = 0
    while True:
        chunk = child.stdout.read(1 << 16)
        if not chunk:
            break
        out_size += len(chunk)
    err = child.stderr.read()
    child.wait()
    return child.returncode, out_size, err, time.monotonic() - start


def zero_file(board, size):
    path = os.path.join(board, "MAIN", "QUARV.WP")
    with open(path, "wb") as f:
        f.truncate(size)
    return path


def main(inkpost, setup):
    board = make_board(setup)
    failures = 0

    def check(what, condition, detail):
        nonlocal failures
        print(("ok: " if condition else "FAIL: ") + what + ": " + detail)
        failures += 0 if condition else 1

    zero_file(board, 20 * MB)
    status, size, err, small = run(setup, board, ["news", "list"])
    check("list of 20 MB", status == 0 and size > 0, "status %d, %.2f s %r" % (status, small, err))
    status, size, err, seconds = run(setup, board, ["news", "export"])
    check("export of 20 MB", status == 0 and size > 20 * MB,
          "status %d, %d bytes out, %.2f s %r" % (status, size, seconds, err))

    path = zero_file(board, 200 * MB)
    status, size, err, large = run(setup, board, ["news", "list"])
    check("list of 200 MB", status == 0, "status %d, %.2f s %r" % (status, large, err))
    # Ten times the file: linear time is about ten times as long, quadratic a hundred.
    check("time grows with the file", large < 30 * max(small, 0.05),
          "20 MB %.2f s, 200 MB %.2f s" % (small, large))
    status, size, err, seconds = run(setup, board, ["news", "show", "0"])
    check("show of 200 MB", status == 0, "status %d, %.2f s %r" % (status, seconds, err))
    status, size, err, seconds = run(setup, board, ["news", "delete", "0"])
    check("delete in 200 MB", status == 0 and os.path.getsize(path) == 200 * MB - 38,
          "status %d, %.2f s %r" % (status, seconds, err))

    with open("/dev/zero", "rb") as zeros:
        status, size, err, seconds = run(setup, board, ["news", "add", "--headline", "Big"],
                                         stdin=zeros)
    check("add from an endless input", status == 2 and b"is larger than" in err,
          "status %d, %.2f s, %r" % (status, seconds, err))
    line = os.path.join(board, "line.txt")
    with open(line, "wb") as f:
        f.write(b"word " * (50 * 1024))
    with open(line, "rb") as f:
        status, size, err, seconds = run(setup, board, ["news", "add", "--headline", "Long"],
                                         stdin=f)
    check("add of one 250 KB line", status == 2 and b"a message holds 100" in err and seconds < 5,
          "status %d, %.2f s, %r" % (status, seconds, err))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
