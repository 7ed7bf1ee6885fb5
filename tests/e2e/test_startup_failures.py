"""Every start-up failure, run as a BBS runs the door with nobody at the
console (INKPOST_CONSOLE=none): exit status 1 and one line on standard error
naming the cause and where to look."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402


def remove(name):
    return lambda board: os.remove(os.path.join(board, name))


CASES = [
    ("no DOOR.CNF", "COM1:", remove("DOOR.CNF"), {},
     "inkpost: Could Not Read DOOR.CNF: {board}/DOOR.CNF cannot be opened"),
    ("no KOVBBS.CNF", "COM1:", remove("KOVBBS.CNF"), {},
     "inkpost: Could Not Read KOVBBS.CNF: {board}/KOVBBS.CNF cannot be opened"),
    ("no DOOR.SYS", "COM1:", remove("DOOR.SYS"), {},
     "inkpost: Could Not Read DOOR.SYS: {board}/DOOR.SYS cannot be opened"),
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
     "inkpost: Local Call Without A Sysop Console: DOOR.SYS line 1 is COM0:, and "
     "INKPOST_CONSOLE is none or there is no terminal"),
]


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
    print("%d failed" % failures)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
