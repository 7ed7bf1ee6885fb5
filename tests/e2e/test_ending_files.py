#!/usr/bin/env python3
"""However a call ends while the message list is shown (the caller hangs up,
the BBS sends SIGTERM), the door deletes the list file it made, and nothing
else of the board.
Usage: test_ending_files.py INKPOST INKPOST-SETUP
"""
import os
import shutil
import signal
import sys

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402


def hang_up(caller):
    os.close(caller.master)
    return caller.process.wait(timeout=30)


def terminate(caller):
    caller.process.send_signal(signal.SIGTERM)
    status = caller.process.wait(timeout=30)
    os.close(caller.master)
    return status


def main(inkpost, setup):
    failures = 0
    for end in (hang_up, terminate):
        board = make_board(setup)
        try:
            before = sorted(os.listdir(board))
            caller = Caller(inkpost, board)
            caller.wait_for("Enter your selection =>")
            caller.type("e")
            caller.wait_for("], {R}, {Q} =>")
            assert os.path.exists(os.path.join(board, "headline.txt"))
            status = end(caller)
            assert status == 0, status
            # The call log stays: it is the sysop's record of the call.
            after = sorted(set(os.listdir(board)) - {"inkpost.log"})
            assert after == before, after
            print("PASS:", end.__name__)
        except AssertionError as e:
            failures += 1
            print("FAIL:", end.__name__, e)
        finally:
            shutil.rmtree(board, ignore_errors=True)
    print(f"{2 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
