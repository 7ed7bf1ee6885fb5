"""Runs one end-to-end test with a temporary directory of its own as TMPDIR,
and removes that directory afterwards, whatever the test left in it and
however it ended: a mount still on it, a directory without write bits, an
immutable file, a test killed at its time limit. Directories a test had to
make elsewhere (for another user, who cannot reach a private TMPDIR) are
listed in the file OUTSIDE_LIST names and removed the same way.

Usage: isolated.py SECONDS TEST.py ARGS...; the exit status is the test's."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

OUTSIDE_LIST = "INKPOST_E2E_OUTSIDE"


def unmount_under(path):
    with open("/proc/self/mounts") as f:
        points = [line.split()[1].replace("\\040", " ") for line in f]
    for point in sorted((p for p in points if p == path or p.startswith(path + "/")),
                        key=len, reverse=True):
        subprocess.run(["umount", "-l", point], capture_output=True)


def remove(path):
    if not os.path.lexists(path):
        return
    unmount_under(os.path.realpath(path))
    if os.path.isdir(path) and not os.path.islink(path):
        os.chmod(path, 0o700)
        for root, dirs, _ in os.walk(path):
            for d in dirs:
                full = os.path.join(root, d)
                if not os.path.islink(full):
                    os.chmod(full, 0o700)
        if shutil.which("chattr"):
            subprocess.run(["chattr", "-R", "-i", path], capture_output=True)
        shutil.rmtree(path, ignore_errors=True)
    else:
        os.unlink(path)
    if os.path.lexists(path):
        print("isolated.py: could not remove %s" % path, file=sys.stderr)


def main():
    seconds = float(sys.argv[1])
    work = tempfile.mkdtemp(prefix="inkpost-e2e-")
    outside = os.path.join(work, ".outside")
    env = dict(os.environ, TMPDIR=work)
    env[OUTSIDE_LIST] = outside
    child = subprocess.Popen([sys.executable, *sys.argv[2:]], env=env, start_new_session=True)

    def stop(signum, _frame):
        os.killpg(child.pid, signal.SIGKILL)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        status = child.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        print("isolated.py: the test ran longer than %g seconds" % seconds, file=sys.stderr)
        status = 1
    finally:
        # The test's programs go with it, so none writes into what is removed.
        try:
            os.killpg(child.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        child.wait()
        if os.path.exists(outside):
            with open(outside) as f:
                for line in f:
                    remove(line.rstrip("\n"))
        remove(work)
    sys.exit(status if status >= 0 else 1)


if __name__ == "__main__":
    main()
