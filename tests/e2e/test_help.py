"""--help and --version of both programs: answered wherever they stand on
the command line, with status 0 and nothing started; every help line fits
80 columns."""
import os
import shutil
import subprocess
import sys
import tempfile

SETUP_COMMANDS = ["", "create", "show", "set", "board", "kovbbs", "demo", "check", "web", "news",
                  "news list", "news show", "news add", "news delete", "news rebuild",
                  "news export"]


def run(program, args, cwd):
    r = subprocess.run([program, *args], cwd=cwd, capture_output=True, text=True, timeout=30,
                       stdin=subprocess.DEVNULL)
    return r.returncode, r.stdout, r.stderr


def main(inkpost, setup):
    empty = tempfile.mkdtemp(prefix="inkpost-help-")
    try:
        version = run(inkpost, ["--version"], empty)[1]
        assert version.startswith("inkpost "), version
        # The door, in an empty directory: anything started would fail there.
        for args in (["--version", "--node", "1"], ["/NC", "--version"],
                     ["--drop-dir", "/nowhere", "--version"], ["--bad", "--version"]):
            assert run(inkpost, args, empty) == (0, version, ""), args
        door_help = run(inkpost, ["--help"], empty)
        assert door_help[0] == 0 and "--edit-level N" in door_help[1], door_help
        for option in (",telnet", ",utf8", ",auto", ",cp437"):
            assert option in door_help[1], option
        for args in (["--help", "/NC"], ["--node", "1", "--help"], ["--bad", "--help"]):
            assert run(inkpost, args, empty) == door_help, args

        setup_version = run(setup, ["--version"], empty)[1]
        assert setup_version == version.replace("inkpost ", "inkpost-setup "), setup_version
        for command in SETUP_COMMANDS:
            words = command.split()
            assert run(setup, words + ["--version"], empty) == (0, setup_version, ""), command
            status, out, err = run(setup, words + ["--help"], empty)
            assert status == 0 and out and err == "", (command, err)
            wide = [line for line in out.splitlines() if len(line) > 80]
            assert not wide, (command, wide)
        for line in door_help[1].splitlines():
            assert len(line) <= 80, line
        assert os.listdir(empty) == []
        print("1 passed, 0 failed")
    finally:
        shutil.rmtree(empty)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
