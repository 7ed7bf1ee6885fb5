"""A rebuild killed at each of its replacement steps: `news rebuild` and the
door's R, held by strace in the rename of that step and killed there. The
door started next finds the journal and finishes the rebuild: the four
bulletin and notice files are then all old or all new, the journal and the
working files are gone, and the call log says what was done. The same on a
file system that cannot swap names nor give a file a second name (renameat2
and link fail, as on vfat or some SMB mounts)."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

OUTPUTS = ("NEWS.ASC", "NEWS.ANS", "NOTICE.ASC", "NOTICE.ANS")
RENAME = "82"  # rename(2) on x86-64, as /proc/PID/syscall shows it
HOLD_US = 30_000_000
# A file system that can neither swap two names nor link one file twice.
NO_EXCHANGE_NO_LINKS = ["-e", "inject=renameat2:error=EINVAL", "-e", "inject=link:error=EPERM"]


def run(command, board, stdin=b""):
    r = subprocess.run(command, cwd=board, input=stdin, capture_output=True, timeout=60)
    assert r.returncode == 0, (command, r.returncode, r.stderr)


def outputs(board):
    found = {}
    for name in OUTPUTS:
        with open(os.path.join(board, "MAIN", name), "rb") as f:
            found[name] = f.read()
    return found


def put_back(board, files):
    for name, data in files.items():
        with open(os.path.join(board, "MAIN", name), "wb") as f:
            f.write(data)


def leftovers(board):
    return sorted(n for n in os.listdir(os.path.join(board, "MAIN"))
                  if n.startswith("REBUILD") and n != "REBUILD.LCK")


def strace_wrapper(directory, program, options):
    """A script that runs the program under strace with the given options."""
    path = os.path.join(directory, "traced-" + os.path.basename(program) + str(len(options)))
    with open(path, "w") as f:
        f.write("#!/bin/sh\nexec strace -f -qq %s %s \"$@\"\n" % (" ".join(options), program))
    os.chmod(path, 0o755)
    return path


def renames_of(board, command_of_trace, drive):
    """The 1-based numbers of the renames that replace something in a rebuild
    (the journal's own, then the outputs'), from a run in a copy of the board."""
    copy = tempfile.mkdtemp(prefix="inkpost-e2e-")
    try:
        shutil.copytree(board, copy, dirs_exist_ok=True)
        log = os.path.join(copy, "renames.txt")
        drive(copy, command_of_trace(["-o", log, "-e", "trace=rename,renameat2,link"]))
        with open(log) as f:
            renames = [line for line in f if "rename(" in line]
        steps = [i + 1 for i, line in enumerate(renames)
                 if "REBUILD.JNL" in line or any('/%s"' % o in line for o in OUTPUTS)]
        with open(os.path.join(copy, "inkpost.log")) as f:
            logged = f.read()
        return steps, outputs(copy), logged
    finally:
        shutil.rmtree(copy, ignore_errors=True)


def tracee(strace_pid):
    """The program strace runs (not the short-lived child it tries its
    filters with)."""
    strace = os.readlink("/proc/%d/exe" % strace_pid)
    end = time.monotonic() + 30
    while time.monotonic() < end:
        try:
            with open("/proc/%d/task/%d/children" % (strace_pid, strace_pid)) as f:
                children = f.read().split()
            for child in children:
                if os.readlink("/proc/%s/exe" % child) != strace:
                    return int(child)
        except OSError:
            pass
        time.sleep(0.01)
    raise AssertionError("strace started nothing")


def kill_when_held(pid):
    """Kills the process once it sits in the held rename (the same call seen
    twice, a moment apart)."""
    end = time.monotonic() + 30
    last = None
    while time.monotonic() < end:
        try:
            with open("/proc/%d/syscall" % pid) as f:
                now = f.read().split()
        except OSError:
            raise AssertionError("the process ended before the held rename")
        if now and now[0] == RENAME and now == last:
            os.kill(pid, signal.SIGKILL)
            return
        last = now
        time.sleep(0.1)
    raise AssertionError("never held in the rename")


def news_rebuild(setup):
    def drive(board, command):
        run(command + [setup, "news", "rebuild"], board)

    def start(board, command):
        p = subprocess.Popen(command + [setup, "news", "rebuild"], cwd=board,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        kill_when_held(tracee(p.pid))
        p.kill()  # strace itself would sit out the hold
        p.wait(timeout=30)
    return drive, start


def doors_r(inkpost):
    def call(board, command, kill):
        directory = tempfile.mkdtemp(prefix="inkpost-e2e-")
        try:
            caller = Caller(strace_wrapper(directory, inkpost, command), board)
            caller.wait_for("Enter your selection =>")
            caller.type("r")
            if kill:
                kill_when_held(tracee(caller.process.pid))
                caller.process.kill()
            else:
                caller.wait_for("Enter your selection =>")
                caller.type("q")
            caller.finish()
        finally:
            shutil.rmtree(directory, ignore_errors=True)

    def drive(board, options):
        call(board, options, False)

    def start(board, options):
        call(board, options, True)
    # The wrapper runs strace itself: it takes the options only.
    return (lambda board, command: drive(board, command[3:])), \
        (lambda board, command: start(board, command[3:]))


def door_start_and_quit(inkpost, board):
    caller = Caller(inkpost, board)
    caller.wait_for("Enter your selection =>")
    caller.type("q")
    assert caller.finish() == 0


def check_kills(inkpost, setup, what, drive, start, faults):
    board = make_board(setup)
    try:
        run([setup, "news", "add", "--headline", "Old news"], board, b"Ferry at noon.\n")
        run([setup, "news", "rebuild"], board)
        old = outputs(board)
        run([setup, "news", "add", "--headline", "New news"], board, b"Ferry at one.\n")

        def traced(options):
            return ["strace", "-f", "-qq", *faults, *options]
        steps, new, logged = renames_of(board, traced, drive)
        assert len(steps) == 5, (what, steps)  # the journal's, then the four outputs'
        # Without hard links the old files are copied aside, and the log says so.
        assert ("has no hard links: the old files were copied aside" in logged) == bool(faults), \
            (what, logged)
        assert new != old
        log = os.path.join(board, "inkpost.log")
        for step in steps:
            put_back(board, old)
            with open(log, "w"):
                pass
            hold = "inject=rename:delay_enter=%d:when=%d" % (HOLD_US, step)
            start(board, traced(["-o", "/dev/null", "-e", hold]))
            cut_short = step != steps[0]
            assert os.path.exists(os.path.join(board, "MAIN", "REBUILD.JNL")) == cut_short, \
                (what, step)
            door_start_and_quit(inkpost, board)
            found = outputs(board)
            # Held before the journal was in place: nothing was replaced yet.
            assert found == (new if cut_short else old), (what, step, found)
            if cut_short:
                assert leftovers(board) == [], (what, step, leftovers(board))
            with open(log) as f:
                logged = f.read()
            said = 'rebuild: conference "Main Board", style 2: a rebuild cut short was finished ' \
                   '(NEWS.ASC, NEWS.ANS, NOTICE.ASC, NOTICE.ANS)'
            assert (said in logged) == cut_short, (what, step, logged)
    finally:
        shutil.rmtree(board, ignore_errors=True)


def main():
    inkpost, setup = sys.argv[1], sys.argv[2]
    for faults, fs in (([], "ext4"), (NO_EXCHANGE_NO_LINKS, "no exchange, no links")):
        drive, start = news_rebuild(setup)
        check_kills(inkpost, setup, "news rebuild, " + fs, drive, start, faults)
        drive, start = doors_r(inkpost)
        check_kills(inkpost, setup, "the door's R, " + fs, drive, start, faults)
    print("ok")


if __name__ == "__main__":
    main()
