"""Calls from the drop files BBSes write (tests/e2e/fixtures: as ENiGMA,
Synchronet and WWIV wrote them, and a CHAIN.TXT made by hand from its
published layout): every call pages a long list and bulletin, text pasted in
one write is stored whole, a DOOR32.SYS that says "local" for a caller on a
named line serves that caller (and check agrees), CHAIN.TXT makes a call,
a killed door's working files go at the node's next call, and the BBS's own
figures for time left and a main-menu idle limit are taken."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from caller import CallerLine, add_list_and_quit  # noqa: E402
from test_todays_bbs import Call, whole_call  # noqa: E402

MENU = "Enter your selection =>"
FAREWELL = "Returning to Inkpost Demo BBS."


def stdio_door(call, inkpost, *args, prefix=()):
    """The door with the caller on standard I/O: the caller's line and the door."""
    line = CallerLine()
    tty = os.open(line.slave_name, os.O_RDWR | os.O_NOCTTY)
    command = [*prefix, inkpost, "--board", call.board, "--drop-dir", call.drop, "--node", "1",
               "--console", "none", "--line", "stdio", *args]
    door = subprocess.Popen(command, cwd=call.elsewhere, stdin=tty, stdout=tty,
                            stderr=subprocess.PIPE)
    os.close(tty)
    return line, door


def ended(line, door, status=0):
    try:
        try:
            got = door.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise AssertionError("the door did not end")
        assert got == status, door.stderr.read()
    finally:
        os.close(line.master)
        if door.poll() is None:
            door.kill()


def one_call(inkpost, fixture, body, *args, prefix=(), status=0):
    """A call from one fixture: body(call, line) drives it from the main menu."""
    call = Call(SETUP)
    try:
        call.put(fixture)
        line, door = stdio_door(call, inkpost, *args, prefix=prefix)
        try:
            line.wait_for(MENU)
            body(call, line)
        finally:
            ended(line, door, status)
        return call.log_events()
    finally:
        call.remove()


def pages_the_list_and_a_long_bulletin(inkpost):
    """DOOR32.SYS and DORINFO1.DEF carry no page length: 24 lines a page."""
    def body(call, line):
        for n in range(30):
            subprocess.run([SETUP, "--file", os.path.join(call.board, "QUARV.CNF"), "news", "add",
                            "--headline", "Note %02d" % n], input=b"Text\n", check=True,
                           stdout=subprocess.DEVNULL)
        with open(os.path.join(call.board, "MAIN", "NEWS.ANS"), "wb") as f:
            f.write(b"".join(b"Bulletin line %03d\r\n" % n for n in range(100)))
        line.type("e")
        line.wait_for("Press [Any Key] To Continue")
        # A page of the list and its prompt fit the screen: its head is still there.
        assert " Index   Msg." in line.text(), line.text()
        line.type(" ")
        line.wait_for("], {R}, {Q} =>")
        line.type("q\r")
        line.wait_for(MENU)
        line.type("d")
        line.wait_for("{1}Ansi,  {2}Ascii =>")
        line.type("1")
        line.wait_for("MORE - [Y]es")
        # The page fits the screen: its first line is still there above the prompt.
        assert "Bulletin line 000" in line.text(), line.text()
        line.type("n")
        line.wait_for("Press [Any Key] To Continue")
        line.type(" ")
        line.wait_for(MENU)
        line.type("q")
    for fixture in ("enigma/door32.sys", "enigma/DORINFO1.DEF"):
        events = one_call(inkpost, fixture, body)
        assert any(e.startswith("node 1 page length: 24 (") for e in events), events


def paste_is_stored_whole(inkpost):
    """aaa, bbb, ccc and the blank line that ends the entry, in one write."""
    def body(call, line):
        line.type("a")
        line.wait_for("  1 =>")
        os.write(line.master, b"aaa\rbbb\rccc\r\r")
        line.wait_for("{A}bort, {B}lank, {C}ontinue, {S}ave =>")
        line.type("s")
        line.wait_for("Type headline (25 chars) =>")
        line.type("Pasted\r")
        line.wait_for(MENU)
        line.type("q")
        with open(os.path.join(call.board, "MAIN", "QUARV.WP"), "rb") as f:
            text = f.read()[38:]
        assert text == b"".join(t.ljust(60) for t in (b"aaa", b"bbb", b"ccc")), text
    for fixture in ("synchronet/DOOR.SYS", "enigma/door32.sys", "enigma/DORINFO1.DEF",
                    "handmade/CHAIN.TXT", "wwiv/chain.txt", "wwiv/door32.sys"):
        try:
            one_call(inkpost, fixture, body)
        except AssertionError as e:
            raise AssertionError("%s: %s" % (fixture, e))


def door32_local_on_a_named_line(inkpost):
    """WWIV's DOOR32.SYS says comm type 0 for every caller (and its line 9 is
    seconds, so --time-left gives the minutes): with --line stdio the call is
    the caller's. check, given the same settings, agrees; without --line it
    says the door would end."""
    call = Call(SETUP)
    try:
        call.put("wwiv/door32.sys")
        # -q: the notices of the files this call does without are not the point here.
        check = [SETUP, "-q", "check", call.board, "--drop-dir", call.drop, "--node", "1",
                 "--console", "none"]
        served = subprocess.run(check + ["--line", "stdio"], capture_output=True)
        assert served.returncode == 0 and served.stdout == b"", served
        local = subprocess.run(check, capture_output=True)
        assert local.returncode != 0, local
        assert b"door32.sys: the newest drop file, and it names a local call" in local.stdout, \
            local
        line, door = stdio_door(call, inkpost, "--time-left", "7")
        try:
            whole_call(line, door, FAREWELL)
        finally:
            os.close(line.master)
            if door.poll() is None:
                door.kill()
        assert call.log_events()[0] == \
            "node 1 call start: ADA CALLER, 7 minutes left, COM1: at 38400, from door32.sys, " \
            "on stdio (%s)" % line.slave_name, call.log_events()
    finally:
        call.remove()


def chain_txt(inkpost):
    """CHAIN.TXT: the alias, the seconds left as minutes, the BBS's name."""
    for fixture, start, farewell in (
            ("handmade/CHAIN.TXT", "NIGHTOWL, 30 minutes left, COM1: at 19200, from CHAIN.TXT",
             "Returning to Owl Haven BBS."),
            ("wwiv/chain.txt", "ADA CALLER, 8 minutes left, COM1: at 38400, from chain.txt",
             "Returning to My WWIV BBS.")):
        call = Call(SETUP)
        try:
            call.put(fixture)
            line, door = stdio_door(call, inkpost)
            try:
                whole_call(line, door, farewell)
            finally:
                os.close(line.master)
                if door.poll() is None:
                    door.kill()
            events = call.log_events()
            assert events[0] == "node 1 call start: %s, on stdio (%s)" % (start, line.slave_name), \
                events
        finally:
            call.remove()


def stale_working_files(inkpost):
    """A killed door's lock and display copy: check names them, the node's
    next call removes them."""
    call = Call(SETUP)
    try:
        call.put("synchronet/DOOR.SYS")
        for name in ("WORK1.LCK", "show1.ans", "headlin1.txt"):
            with open(os.path.join(call.board, name), "wb") as f:
                f.write(b"left\r\n")
        check = subprocess.run([SETUP, "-q", "check", call.board, "--drop-dir", call.drop],
                               capture_output=True)
        assert check.returncode != 0, check
        assert check.stdout == b"WORK1.LCK, headlin1.txt, show1.ans: left by a door that did " \
            b"not end (killed); no door holds them, and the next call on their node removes " \
            b"them\n", check
        line, door = stdio_door(call, inkpost)
        try:
            line.wait_for(MENU)
            line.type("q")
        finally:
            ended(line, door)
        assert sorted(os.listdir(call.board)) == \
            ["MAIN", "PROG", "QUARV.CNF", "TRADE", "inkpost.log"], os.listdir(call.board)
        events = call.log_events()
        assert events[1] == "node 1 stale working files removed (a door before this one was " \
            "killed): headlin1.txt, show1.ans", events
    finally:
        call.remove()


def time_left_and_menu_idle(inkpost):
    """--time-left wins over DOOR.SYS's 238 minutes; --menu-idle 1 ends a call
    that sits at the main menu, here sixty times as fast under faketime."""
    def body(call, line):
        assert "[ 59 mins. remaining ]" in line.text(), line.text()
        line.wait_for("No Response In 1 Minute!", seconds=10)
        line.wait_for(FAREWELL)
    events = one_call(inkpost, "synchronet/DOOR.SYS", body, "--time-left", "59",
                      "--menu-idle", "1", prefix=("faketime", "-f", "+0 x60"))
    assert events[0].startswith("node 1 call start: Ada Caller, 59 minutes left"), events
    assert events[-1] == \
        "node 1 call end: idle at the main menu for 1 minute (--menu-idle), status 0", events


def main(inkpost, setup):
    global SETUP
    SETUP = setup
    failures = 0
    for test in (pages_the_list_and_a_long_bulletin, paste_is_stored_whole,
                 door32_local_on_a_named_line, chain_txt, stale_working_files,
                 time_left_and_menu_idle):
        try:
            test(inkpost)
            print("PASS:", test.__name__)
        except AssertionError as e:
            failures += 1
            print("FAIL:", test.__name__, e)
    print("%d failed" % failures)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
