"""A board set up by root and run by the BBS's own user: outputs read-only in
turn, a conference directory that takes no new file, locks that cannot be
taken, a call log on a full file system, and the door's own files refused as
outputs. Needs root (to make the user, to chown and to mount a small tmpfs);
without it, the test says SKIPPED."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from caller import CallerLine, OtherUser, make_board  # noqa: E402

USER = "inkpostbbs"
OUTPUTS = ["NEWS.ASC", "NEWS.ANS", "NOTICE.ASC", "NOTICE.ANS"]
OLD = b"an earlier rebuild\r\n"


def ensure_user():
    if subprocess.run(["id", "-u", USER], capture_output=True).returncode != 0:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                        USER], check=True, capture_output=True)
    ids = subprocess.run(["id", "-u", USER], capture_output=True, check=True).stdout
    gids = subprocess.run(["id", "-g", USER], capture_output=True, check=True).stdout
    return int(ids), int(gids)


def as_user(setup, board, *args, env=None):
    environment = dict(os.environ)
    environment.update(env or {})
    return subprocess.run(["runuser", "-u", USER, "--", setup, *args], cwd=board,
                          env=environment, capture_output=True, timeout=60)


def chown_tree(path, uid, gid):
    for root, dirs, files in os.walk(path):
        for name in [root] + [os.path.join(root, n) for n in dirs + files]:
            os.chown(name, uid, gid)


def board_for_user(setup, uid, gid, user):
    board = user.board(setup)
    subprocess.run([setup, "news", "add", "--headline", "Ferry times"], cwd=board,
                   input=b"The ferry leaves at nine.\n", check=True, capture_output=True)
    os.chmod(board, 0o755)
    chown_tree(board, uid, gid)
    return board


def main_dir(board):
    return os.path.join(board, "MAIN")


def put_old(board, uid, gid):
    for name in OUTPUTS:
        path = os.path.join(main_dir(board), name)
        with open(path, "wb") as f:
            f.write(OLD)
        os.chown(path, uid, gid)
        os.chmod(path, 0o644)


def contents(board):
    result = {}
    for name in OUTPUTS:
        with open(os.path.join(main_dir(board), name), "rb") as f:
            result[name] = f.read()
    return result


def read_only_outputs_leave_all_four_old(setup, uid, gid, user):
    board = board_for_user(setup, uid, gid, user)
    setup_root, setup = setup, user.programs[1]
    try:
        assert as_user(setup, board, "news", "rebuild").returncode == 0
        for name in OUTPUTS:
            put_old(board, uid, gid)
            os.chmod(os.path.join(main_dir(board), name), 0o444)
            r = as_user(setup, board, "news", "rebuild")
            assert r.returncode != 0, name
            said = "Rebuild stopped: cannot replace MAIN\\%s (access denied)" % name
            assert said.encode() in r.stderr, (name, r.stderr)
            assert contents(board) == {n: OLD for n in OUTPUTS}, (name, contents(board))
            left = [n for n in os.listdir(main_dir(board)) if n.startswith("REBUILD") and
                    n.endswith(".TMP")]
            assert left == [], left
        with open(os.path.join(board, "inkpost.log"), "rb") as f:
            log = f.read()
        assert (b"cannot replace MAIN\\NOTICE.ANS (" + main_dir(board).encode() +
                b"/NOTICE.ANS: the file is read-only, DOS error 5)") in log, log

        # A line longer than the screen's 80 columns is said whole, reason included.
        long_dir = "C:" + main_dir(board).replace("/", "\\")
        subprocess.run([setup_root, "set", "0", "--dir", long_dir], cwd=board, check=True,
                       capture_output=True)
        put_old(board, uid, gid)
        os.chmod(os.path.join(main_dir(board), "NOTICE.ASC"), 0o444)
        r = as_user(setup, board, "news", "rebuild")
        said = "Rebuild stopped: cannot replace %s\\NOTICE.ASC (access denied)\n" % long_dir
        assert len(said) > 80 and said.encode() in r.stderr, r.stderr
    finally:
        shutil.rmtree(board, ignore_errors=True)


def locked_down_directory_is_rebuilt_in_place(setup, uid, gid, user):
    board = board_for_user(setup, uid, gid, user)
    setup = user.programs[1]
    try:
        assert as_user(setup, board, "news", "rebuild").returncode == 0  # makes REBUILD.LCK
        put_old(board, uid, gid)
        os.chmod(main_dir(board), 0o555)
        r = as_user(setup, board, "news", "rebuild")
        assert r.returncode == 0, r.stderr
        for name, data in contents(board).items():
            assert data != OLD and b"Ferry times" in data, (name, data[:200])
        with open(os.path.join(board, "inkpost.log"), "rb") as f:
            log = f.read()
        assert b"rebuild: MAIN takes no new file (" in log, log
        assert b"): the bulletins are written in place" in log, log

        # Without a REBUILD.LCK there is nothing to lock: nothing is rebuilt.
        os.chmod(main_dir(board), 0o755)
        os.unlink(os.path.join(main_dir(board), "REBUILD.LCK"))
        put_old(board, uid, gid)
        os.chmod(main_dir(board), 0o555)
        r = as_user(setup, board, "news", "rebuild")
        assert b"Nothing rebuilt: cannot lock MAIN\\REBUILD.LCK (access denied)" in r.stderr, \
            r.stderr
        assert contents(board) == {n: OLD for n in OUTPUTS}
    finally:
        os.chmod(main_dir(board), 0o755)
        shutil.rmtree(board, ignore_errors=True)


def unusable_rebuild_lock_rebuilds_nothing(setup, uid, gid, user):
    board = board_for_user(setup, uid, gid, user)
    setup = user.programs[1]
    lock = os.path.join(main_dir(board), "REBUILD.LCK")
    try:
        for kind in ("root's file", "a directory"):
            put_old(board, uid, gid)
            if os.path.lexists(lock):
                os.rmdir(lock) if os.path.isdir(lock) else os.unlink(lock)
            if kind == "a directory":
                os.mkdir(lock)
            else:
                with open(lock, "wb"):
                    pass
                os.chmod(lock, 0o644)  # root's: the BBS's user cannot open it to write
            r = as_user(setup, board, "news", "rebuild")
            assert r.returncode != 0, kind
            assert b"Nothing rebuilt: cannot lock MAIN\\REBUILD.LCK (access denied)" in r.stderr, \
                (kind, r.stderr)
            assert contents(board) == {n: OLD for n in OUTPUTS}, kind
    finally:
        shutil.rmtree(board, ignore_errors=True)


def start_door_as_user(inkpost, board, env):
    line = CallerLine()
    os.chmod(line.slave_name, 0o666)
    environment = dict(os.environ)
    environment.update({"INKPOST_COM1": line.slave_name, "INKPOST_CONSOLE": "none"})
    environment.update(env)
    process = subprocess.Popen(["runuser", "-u", USER, "--", inkpost], cwd=board, env=environment,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    return line, process


def unusable_work_lock_shares_nothing(setup, uid, gid, user):
    board = board_for_user(setup, uid, gid, user)
    inkpost = user.programs[0]
    try:
        lock = os.path.join(board, "WORK.LCK")
        with open(lock, "wb"):
            pass
        os.chown(lock, 0, 0)
        os.chmod(lock, 0o644)
        line, door = start_door_as_user(inkpost, board, {})
        try:
            line.wait_for("Enter your selection")
            line.send("q")
            assert door.wait(timeout=30) == 0
        finally:
            if door.poll() is None:
                door.kill()
            os.close(line.master)
        with open(os.path.join(board, "inkpost.log"), "rb") as f:
            log = f.read()
        assert ("cannot lock %s: Permission denied; this call uses headli0b.txt, Msg0b.Txt, "
                "show0b.ans and show0b.asc" % lock).encode() in log, log
        assert os.stat(lock).st_uid == 0 and os.path.getsize(lock) == 0

        # A door directory that takes no lock file at all: the call does not start.
        os.unlink(lock)
        os.chmod(board, 0o555)
        line, door = start_door_as_user(inkpost, board, {"INKPOST_LOG": "none"})
        try:
            status = door.wait(timeout=30)
            stderr = door.stderr.read()
        finally:
            if door.poll() is None:
                door.kill()
            os.close(line.master)
        assert status == 1, (status, stderr)
        assert ("inkpost: Could Not Lock Working Files: %s: Permission denied" % lock).encode() \
            in stderr, stderr
    finally:
        os.chmod(board, 0o755)
        shutil.rmtree(board, ignore_errors=True)


LOG_LINE = re.compile(rb"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d node 0 add by inkpost-setup: "
                      rb"conference \"Main Board\", message \d+, \"Line \d+\"$")


def full_log_keeps_every_line_whole(setup):
    board = make_board(setup)
    disk = tempfile.mkdtemp(prefix="inkpost-e2e-disk-")
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk],
                             capture_output=True).returncode == 0
    if not mounted:
        print("SKIPPED: a small tmpfs cannot be mounted here")
        shutil.rmtree(board, ignore_errors=True)
        os.rmdir(disk)
        return
    try:
        filler = os.path.join(disk, "filler")
        with open(filler, "wb") as f:
            try:
                f.write(b"\0" * (14 * 4096))  # two pages left for the log
            except OSError:
                pass
        env = dict(os.environ, INKPOST_LOG=os.path.join(disk, "inkpost.log"))
        warned = 0
        for k in range(120):
            r = subprocess.run([setup, "news", "add", "--headline", "Line %d" % k], cwd=board,
                               input=b"x\n", env=env, capture_output=True, timeout=60)
            assert r.returncode == 0, r.stderr
            if b"(the line was not logged)" in r.stderr:
                warned += 1
        assert warned > 0, "the disk never filled"
        os.unlink(filler)
        r = subprocess.run([setup, "news", "add", "--headline", "Line 999"], cwd=board,
                           input=b"x\n", env=env, capture_output=True, timeout=60)
        assert b"not logged" not in r.stderr, r.stderr
        with open(os.path.join(disk, "inkpost.log"), "rb") as f:
            log = f.read()
        assert log.endswith(b"\n")
        lines = log.split(b"\n")[:-1]
        assert lines and all(LOG_LINE.match(x) for x in lines), \
            [x for x in lines if not LOG_LINE.match(x)]
        assert lines[-1].endswith(b"\"Line 999\"")
    finally:
        subprocess.run(["umount", disk], capture_output=True)
        os.rmdir(disk)
        shutil.rmtree(board, ignore_errors=True)


def set_refuses_the_doors_own_files(setup):
    board = make_board(setup)
    try:
        before = open(os.path.join(board, "QUARV.CNF"), "rb").read()
        for field, name in (("--ascii-bulletin", "INKPOST.LOG"), ("--ansi-bulletin", "WORK.LCK"),
                            ("--ascii-notice", "HEADLINE.TXT"), ("--ansi-notice", "SHOW.ANS"),
                            ("--ascii-bulletin", "REBUILD1.TMP")):
            r = subprocess.run([setup, "set", "0", "--dir", ".", field, name], cwd=board,
                               capture_output=True, timeout=60)
            assert r.returncode == 2, (name, r.returncode, r.stderr)
            assert name.encode() in r.stderr, r.stderr
        assert open(os.path.join(board, "QUARV.CNF"), "rb").read() == before

        # A record some other program wrote: the rebuild keeps off the log all the same.
        with open(os.path.join(board, "QUARV.CNF"), "r+b") as f:
            f.seek(25)
            f.write(b".".ljust(44))
            f.seek(93)
            f.write(b"INKPOST.LOG".ljust(12))
        subprocess.run([setup, "news", "add", "--headline", "Logged"], cwd=board, input=b"x\n",
                       check=True, capture_output=True)
        log = open(os.path.join(board, "inkpost.log"), "rb").read()
        r = subprocess.run([setup, "news", "rebuild"], cwd=board, capture_output=True, timeout=60)
        assert b'Nothing rebuilt: "INKPOST.LOG" is the call log' in r.stderr, r.stderr
        assert open(os.path.join(board, "inkpost.log"), "rb").read().startswith(log)
    finally:
        shutil.rmtree(board, ignore_errors=True)


def main(inkpost, setup):
    set_refuses_the_doors_own_files(setup)
    if os.geteuid() != 0 or not shutil.which("runuser") or not shutil.which("useradd"):
        print("SKIPPED: needs root, runuser and useradd for the cases of another user")
        return
    uid, gid = ensure_user()
    # The BBS's user runs copies of the programs it can reach, on boards it can reach.
    user = OtherUser(uid, gid, inkpost, setup)
    try:
        if user.reason:
            print("SKIPPED: the cases of another user: " + user.reason)
            return
        read_only_outputs_leave_all_four_old(setup, uid, gid, user)
        locked_down_directory_is_rebuilt_in_place(setup, uid, gid, user)
        unusable_rebuild_lock_rebuilds_nothing(setup, uid, gid, user)
        unusable_work_lock_shares_nothing(setup, uid, gid, user)
    finally:
        user.remove()
    full_log_keeps_every_line_whole(setup)
    print("6 passed, 0 failed")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
