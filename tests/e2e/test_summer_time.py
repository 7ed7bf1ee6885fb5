"""A call during which summer time starts: the local clock jumps an hour
forward a few seconds into the call, and the call goes on with its time left
and no idle time-out."""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, make_board  # noqa: E402

STEP_AFTER = 4  # seconds from now to the start of summer time


def summer_time_zone():
    """A zone at UTC whose summer time (UTC+1) starts STEP_AFTER seconds from now."""
    while True:
        start = time.gmtime(time.time() + STEP_AFTER)
        # Keep the step and the call on one day of the rule.
        if start.tm_hour < 23 or start.tm_min < 58:
            break
        time.sleep(1)
    zone = "WIN0SUM-1,%d/%02d:%02d:%02d,J365/23:59:59" % (
        start.tm_yday - 1, start.tm_hour, start.tm_min, start.tm_sec)
    return zone


def local_hour(zone):
    saved = os.environ.get("TZ")
    os.environ["TZ"] = zone
    time.tzset()
    try:
        return time.localtime().tm_hour
    finally:
        if saved is None:
            del os.environ["TZ"]
        else:
            os.environ["TZ"] = saved
        time.tzset()


def main(inkpost, setup):
    board = make_board(setup, extra=("--minutes", "30"))
    try:
        zone = summer_time_zone()
        hour_before = local_hour(zone)
        step_at = time.monotonic() + STEP_AFTER
        caller = Caller(inkpost, board, env={"TZ": zone})
        caller.wait_for("Enter your selection =>")
        assert " [ 30 mins. remaining ]" in caller.text(), caller.text()

        caller.pump(max(0.0, step_at - time.monotonic()) + 1.5)
        assert local_hour(zone) == (hour_before + 1) % 24, "the zone's rule did not step"

        # The full menu checks the time left again.
        start = len(caller.raw)
        caller.type("x")
        caller.wait_for_bytes(b" Enter your selection => ", start)
        shown = caller.raw[start:]
        assert b" 30\x1b[0;1;31m mins. remaining " in shown, shown
        caller.type("q")
        caller.wait_for("Returning to Inkpost Demo BBS.")
        status = caller.finish()
        assert status == 0, status
        assert b"Expired" not in caller.raw, caller.raw
        assert b"No Response" not in caller.raw, caller.raw
        print("1 passed, 0 failed")
    finally:
        shutil.rmtree(board, ignore_errors=True)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
