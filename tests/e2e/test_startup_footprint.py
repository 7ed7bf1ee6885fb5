#!/usr/bin/env python3
"""What the door sets up at start-up that it never uses: a door without a
sysop's console never loads the library that decodes the console's keys
(libtermkey, and the terminfo library it brings), so at the main menu
neither is mapped; with a console, keys are decoded (test_sysop_screen). And
the door has no C++ streams, whose set-up at start (the streams and their
locale) is most of the run-time library's code it would touch.
Usage: test_startup_footprint.py INKPOST INKPOST-SETUP
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402


def main(inkpost, setup):
    board = make_board(setup)
    try:
        imports = subprocess.run(["nm", "-D", "--undefined-only", inkpost], check=True,
                                 capture_output=True, text=True).stdout
        assert "_ZNSt8ios_base4Init" not in imports, "a part of the door includes <iostream>"
        assert "termkey_" not in imports, "the door links libtermkey"

        caller = Caller(inkpost, board)
        caller.wait_for("Enter your selection =>")
        with open(f"/proc/{caller.process.pid}/maps") as f:
            mapped = {line.split()[-1] for line in f if "/" in line}
        libraries = sorted(os.path.basename(m) for m in mapped)
        assert not [m for m in libraries if "termkey" in m or "unibilium" in m], libraries
        assert any(m.startswith("libc.so") for m in libraries), libraries  # the maps were read
        caller.type("q")
        caller.wait_for("Returning to")
        assert caller.finish() == 0
        print("2 passed, 0 failed")
        return 0
    except AssertionError as e:
        print("FAIL:", e)
        return 1
    finally:
        shutil.rmtree(board, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
