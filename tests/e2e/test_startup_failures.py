"""Every start-up failure, run as a BBS runs the door with nobody at the
console (INKPOST_CONSOLE=none): exit status 1 and one line on standard error
naming the cause and where to look."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402


def remove(name):
    return lambda board: os.remove(os.path.join(board, name))


CASES = [
    ("no DOOR.CNF", "COM1:", remove("DOOR.CNF"), {},
     "inkpost: Could Not Read DOOR.CNF: {board}/DOOR.CNF cannot be opened"),
    ("no DOOR.SYS", "COM1:", remove("DOOR.SYS"), {},
     "inkpost: Could Not Read DOOR.SYS: none of DOOR.SYS, DOOR32.SYS, DORINFO1.DEF, CHAIN.TXT in {board} "
     "(the drop directory is DOOR.CNF line 1)"),
    ("port without a device", "COM2:", lambda b: None, {"INKPOST_COM2": "/dev/inkpost-none"},
     "inkpost: Could Not Initialize Communications Port: COM2: INKPOST_COM2 (or --line) is "
     "/dev/inkpost-none: No such file or directory"),
    ("port 3", "COM3:", lambda b: None, {},
     "inkpost: Could Not Initialize Communications Port: COM3: the door opens COM1: and COM2: "
     "only"),
    ("nobody listening", "COM1:", lambda b: None, {"INKPOST_COM1": "tcp:127.0.0.1:1"},
     "inkpost: Could Not Initialize Communications Port: COM1: INKPOST_COM1 (or --line) is "
     "tcp:127.0.0.1:1: Connection refused"),
    ("local call, nobody at the console", "COM0:", lambda b: None, {},
     "inkpost: Local Call Without A Sysop Console: DOOR.SYS names a local call, and "
     "INKPOST_CONSOLE is none or there is no terminal"),
]


def failure_with_a_console(inkpost, setup):
    """A start-up failure with the sysop's terminal as the console: the door
    puts the terminal back as it found it, then says why on standard error."""
    board = make_board(setup)
    work = tempfile.mkdtemp(prefix="inkpost-e2e-")
    socket = os.path.join(work, "tmux.sock")
    stty_before, stty_after = os.path.join(work, "before"), os.path.join(work, "after")
    status = os.path.join(work, "status")
    tmux = ["tmux", "-u", "-S", socket]
    try:
        os.remove(os.path.join(board, "DOOR.CNF"))
        script = (f"stty -a > {stty_before}; INKPOST_CONSOLE=tty INKPOST_LOG=none {inkpost}; "
                  f"echo $? > {status}; stty -a > {stty_after}; sleep 600")
        subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", "-c", board, script],
                       check=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
        deadline = time.monotonic() + 30
        while not (os.path.exists(stty_after) and os.path.getsize(stty_after) > 0):
            assert time.monotonic() < deadline, "the door did not end"
            time.sleep(0.05)
        with open(status) as f:
            assert f.read().strip() == "1", "status was not 1"
        with open(stty_before) as f, open(stty_after) as g:
            assert f.read() == g.read(), "the terminal was not put back as it was"
        screen = subprocess.run(tmux + ["capture-pane", "-p", "-t", "0"], capture_output=True,
                                text=True, check=True).stdout
        assert "inkpost: Could Not Read DOOR.CNF" in screen, screen
        print("PASS: a failure with a console")
        return 0
    except AssertionError as e:
        print("FAIL:", e)
        return 1
    finally:
        subprocess.run(tmux + ["kill-server"], capture_output=True)
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(board, ignore_errors=True)


def main(inkpost, setup):
    failures = 0
    for name, port, damage, env, expected in CASES:
        board = make_board(setup, port=port)
        try:
            damage(board)
            environment = dict(os.environ, INKPOST_CONSOLE="none", INKPOST_LOG="none")
            environment.update(env)
            run = subprocess.run([inkpost], cwd=board, env=environment, stdin=subprocess.DEVNULL,
                                 capture_output=True, timeout=20)
            error = run.stderr.decode("latin-1")
            assert run.returncode == 1, (name, run.returncode, error)
            lines = error.splitlines()
            assert len(lines) == 1, (name, lines)
            assert lines[0].startswith(expected.format(board=os.path.realpath(board))), \
                (name, lines[0])
            assert run.stdout == b"", (name, run.stdout)
            print("PASS:", name)
        except AssertionError as e:
            failures += 1
            print("FAIL:", e)
        finally:
            shutil.rmtree(board, ignore_errors=True)
    if shutil.which("tmux"):
        failures += failure_with_a_console(inkpost, setup)
    print("%d failed" % failures)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
