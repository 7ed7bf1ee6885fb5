"""What reaches the disk before a file takes another's place, seen through a
preloaded shim that notes every fdatasync, fsync and rename of the program:
an add commits TEST1.WP before it becomes QUARV.WP and then commits the
directory; a rebuild commits each working file before it replaces its
output, and the directory after each step; an add whose commit fails saves
nothing."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402

OUTPUTS = ("NEWS.ASC", "NEWS.ANS", "NOTICE.ASC", "NOTICE.ANS")


def run(setup, board, shim, log, *args, stdin=b"", fail=None):
    env = dict(os.environ, LD_PRELOAD=shim, INKPOST_SYNC_LOG=log)
    if fail:
        env["INKPOST_SYNC_FAIL"] = fail
    open(log, "w").close()
    r = subprocess.run([setup, *args], cwd=board, input=stdin, env=env, capture_output=True,
                       timeout=60)
    with open(log) as f:
        return r, f.read().splitlines()


def before(steps, first, second):
    assert first in steps, (first, steps)
    assert second in steps, (second, steps)
    assert steps.index(first) < steps.index(second), (first, second, steps)


def main():
    inkpost, setup = sys.argv[1], sys.argv[2]
    shim = os.path.join(os.path.dirname(os.path.abspath(inkpost)), "sync_watch.so")
    board = os.path.realpath(make_board(setup))
    log = os.path.join(board, "sync.log")
    main_dir = os.path.join(board, "MAIN")
    try:
        # An add: TEST1.WP committed, renamed over QUARV.WP, the directory committed.
        r, steps = run(setup, board, shim, log, "news", "add", "--headline", "One",
                       stdin=b"First.\n")
        assert r.returncode == 0, r
        work, store = main_dir + "/TEST1.WP", main_dir + "/QUARV.WP"
        renamed = "rename %s %s" % (work, store)
        before(steps, "fdatasync " + work, renamed)
        before(steps, renamed, "fsync " + main_dir)
        with open(store, "rb") as f:
            stored = f.read()

        # A rebuild: each working file committed before it replaces its output.
        r, steps = run(setup, board, shim, log, "news", "rebuild")
        assert r.returncode == 0, r
        for n, output in enumerate(OUTPUTS, 1):
            work = "%s/REBUILD%d.TMP" % (main_dir, n)
            renamed = "rename %s %s/%s" % (work, main_dir, output)
            before(steps, "fdatasync " + work, renamed)
            after = steps[steps.index(renamed) + 1:]
            assert after and after[0] == "fsync " + main_dir, (output, after)
        journal = "rename %s/REBUILD.JN1 %s/REBUILD.JNL" % (main_dir, main_dir)
        before(steps, "fdatasync %s/REBUILD.JN1" % main_dir, journal)
        before(steps, journal, "rename %s/REBUILD1.TMP %s/NEWS.ASC" % (main_dir, main_dir))

        # A commit that fails: nothing saved, the file as it was.
        r, steps = run(setup, board, shim, log, "news", "add", "--headline", "Two",
                       stdin=b"Second.\n", fail="/TEST1.WP")
        assert "fdatasync %s/TEST1.WP failed" % main_dir in steps, steps
        assert r.returncode == 1, r
        assert b"Message file cannot be written. Nothing saved." in r.stderr, r.stderr
        with open(store, "rb") as f:
            assert f.read() == stored
        assert not os.path.exists(main_dir + "/TEST1.WP")
    finally:
        shutil.rmtree(board, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
