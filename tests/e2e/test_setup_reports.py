"""inkpost-setup tells the truth: a board made from the README's own lines
draws every word visibly, check reports what breaks the door and only that,
demo and news add refuse what would lose or fake news."""
import os
import re
import resource
import shutil
import struct
import subprocess
import sys
import tempfile

DONE, FAILED, REFUSED, FINDINGS = 0, 1, 2, 3
RECORD = 161
SGR = re.compile(rb"\x1b\[([0-9;]*)m")


def run(setup, cwd, *args, stdin=b"", env=None):
    environment = dict(os.environ)
    environment.update(env or {})
    r = subprocess.run([setup, *args], cwd=cwd, input=stdin, capture_output=True, timeout=60,
                       env=environment)
    return r.returncode, r.stdout.decode("latin-1"), r.stderr.decode("latin-1")


def invisible(ansi):
    """The visible bytes of an ANSI file drawn in their own background's colour."""
    fg, bg, bold, found = 7, 0, False, []
    at = 0
    while at < len(ansi):
        m = SGR.match(ansi, at)
        if m:
            for p in (m.group(1).split(b";") if m.group(1) else [b"0"]):
                n = int(p or b"0")
                if n == 0:
                    fg, bg, bold = 7, 0, False
                elif n == 1:
                    bold = True
                elif 30 <= n <= 37:
                    fg = n - 30
                elif 40 <= n <= 47:
                    bg = n - 40
            at = m.end()
            continue
        byte = ansi[at]
        if byte > 32 and byte != 255 and fg == bg and not bold:
            found.append(at)
        at += 1
    return found


def poke(board, conference, offset, data):
    path = os.path.join(board, "QUARV.CNF")
    with open(path, "r+b") as f:
        f.seek(conference * RECORD + offset)
        f.write(data)


def readme_board(setup, root):
    """The README's create, board and set lines, with drive C in root."""
    env = {"INKPOST_DRIVE_C": root}
    board = os.path.join(root, "board")
    os.makedirs(os.path.join(root, "srv", "bbs", "news", "main"))
    os.makedirs(board)
    lines = [
        ["create"],
        ["board", "--name", "Night Owl BBS"],
        ["set", "0", "--name", "Main Board", "--dir", "C:\\srv\\bbs\\news\\main",
         "--ansi-bulletin", "NEWS.ANS", "--ascii-bulletin", "NEWS.ASC",
         "--ansi-notice", "NOTICE.ANS", "--ascii-notice", "NOTICE.ASC", "--notice-width", "60",
         "--sysop", "Night Desk", "--next-message", "1", "--style", "2"],
        ["set", "0", "--color-border", "9", "--color-line1", "7", "--color-line2", "11",
         "--trailer", "12"],
    ]
    for args in lines:
        assert run(setup, board, *args, env=env)[0] == DONE, args
    status, _, err = run(setup, board, "news", "add", "--headline", "Owl meeting",
                         stdin=b"Night owls meet on Friday\nBring a lamp\n", env=env)
    assert status == DONE, err
    return board, env


def readable_colours(setup, root):
    board, env = readme_board(setup, root)
    news = os.path.join(root, "srv", "bbs", "news", "main")
    for style in ("1", "2", "3", "4"):
        assert run(setup, board, "set", "0", "--style", style, env=env)[0] == DONE
        assert run(setup, board, "news", "rebuild", env=env)[0] == DONE
        for name in ("NEWS.ANS", "NOTICE.ANS"):
            with open(os.path.join(news, name), "rb") as f:
                ansi = f.read()
            assert b"Owl meeting" in ansi, (style, name)
            assert invisible(ansi) == [], (style, name, invisible(ansi)[:5])

    # A colour drawn in its own background is a finding with its fix; a bright
    # foreground on the same background's dark form is not.
    cases = [
        ("--color-headline", 0x00, "black on black", "15"),
        ("--color-bbs-name", 0x11, "blue on blue", "31"),
        ("--color-line2", 0x77, "white on white", "11"),
        ("--color-border", 0x08, None, None),
        ("--color-header", 0x19, None, None),
    ]
    for option, attribute, drawn, fix in cases:
        assert run(setup, board, "set", "0", option, str(attribute), env=env)[0] == DONE
        _, out, _ = run(setup, board, "check", env=env)
        colour_lines = [x for x in out.splitlines() if option in x]
        if drawn:
            assert colour_lines == [
                "conference 0 (Main Board): %s %d draws %s, invisible in the ANSI bulletins: "
                "inkpost-setup set 0 %s %s" % (option[2:], attribute, drawn, option, fix)], out
            assert run(setup, board, "set", "0", option, fix, env=env)[0] == DONE
        else:
            assert colour_lines == [], out
    _, out, _ = run(setup, board, "check", env=env)
    assert "draws" not in out, out


def style_zero(setup, root):
    board, env = readme_board(setup, root)
    news = os.path.join(root, "srv", "bbs", "news", "main")
    assert run(setup, board, "news", "rebuild", env=env)[0] == DONE
    assert run(setup, board, "set", "0", "--style", "0", env=env)[0] == DONE
    _, out, _ = run(setup, board, "check", env=env)
    assert not [x for x in out.splitlines() if x.startswith("conference") and "style" in x], out
    # Style 0: the bulletins go, the notice files are written, and it says so.
    status, out, _ = run(setup, board, "news", "rebuild", env=env)
    assert status == DONE and out.endswith(" built (style 0: the notice files, no bulletins)\n"), out
    assert sorted(n for n in os.listdir(news) if not n.endswith(".LCK")) == [
        "NOTICE.ANS", "NOTICE.ASC", "QUARV.WP"], os.listdir(news)
    for value, outcome in ((b"\x05\x00", "--style: 5 is outside 0 to 4"),
                           (b"\xff\xff", "--style: -1 is outside 0 to 4")):
        poke(board, 0, 145, value)
        status, out, _ = run(setup, board, "check", env=env)
        assert status == FINDINGS and ("conference 0 (Main Board): " + outcome) in out, out
    assert run(setup, board, "set", "0", "--style", "5", env=env)[0] == REFUSED


def snapshot(directory):
    files = {}
    for top, _, names in os.walk(directory):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, directory)] = (f.read(), os.stat(path).st_mtime_ns)
    return files


def demo_over_a_board(setup, root):
    board = os.path.join(root, "demo")
    assert run(setup, root, "demo", board, "--no-news")[0] == DONE
    assert run(setup, board, "news", "add", "--headline", "Kept", stdin=b"Kept\n")[0] == DONE
    before = snapshot(board)
    status, out, err = run(setup, root, "demo", board, "--no-news")
    assert status == REFUSED and out == "" and err.count("\n") == 1 and "--force" in err, err
    assert snapshot(board) == before
    # A board in another letter case is a board too.
    other = os.path.join(root, "other")
    os.makedirs(other)
    with open(os.path.join(other, "quarv.cnf"), "wb") as f:
        f.write(b"x")
    assert run(setup, root, "demo", other, "--no-news")[0] == REFUSED
    assert os.listdir(other) == ["quarv.cnf"]
    assert run(setup, root, "demo", board, "--force", "--no-news")[0] == DONE
    assert run(setup, root, "demo", os.path.join(root, "empty"), "--no-news")[0] == DONE


def empty_news(setup, root):
    board = os.path.join(root, "adds")
    assert run(setup, root, "demo", board, "--no-news")[0] == DONE
    messages = os.path.join(board, "MAIN", "QUARV.WP")
    cases = [
        ("", b"", REFUSED),
        ("   ", b"\n  \n\t\n", REFUSED),
        ("Headline only", b"", DONE),
        ("", b"Text only\n", DONE),
    ]
    for headline, text, expected in cases:
        before = open(messages, "rb").read() if os.path.exists(messages) else b""
        status, out, err = run(setup, board, "news", "add", "--headline", headline, stdin=text)
        assert status == expected, (headline, text, status, err)
        after = open(messages, "rb").read() if os.path.exists(messages) else b""
        if expected == REFUSED:
            assert after == before and out == "" and err.count("\n") == 1, (headline, err)
        else:
            assert len(after) > len(before), headline


def message_file(count):
    """count messages of two lines, newest first, numbered count down to 1."""
    out = bytearray()
    for i in range(count):
        text = (b"News line %d" % i).ljust(60) + b"Second line".ljust(60)
        out += struct.pack("<HHh", 64885, 19392, (count - i) % 32767) + \
            (b"Head %d" % i).ljust(30) + struct.pack("<h", len(text)) + text
    return bytes(out)


def peak_kb(setup, board, *args):
    """The peak resident size of one run, from a child of its own."""
    code = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], cwd=%r, "
            "stdout=subprocess.DEVNULL, check=True); "
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)" % board)
    return int(subprocess.run([sys.executable, "-c", code, setup, *args], check=True,
                              capture_output=True, text=True).stdout)


def rebuild_counts(setup, root):
    board = os.path.join(root, "counts")
    assert run(setup, root, "demo", board, "--no-news")[0] == DONE
    messages = os.path.join(board, "MAIN", "QUARV.WP")
    cases = [
        (0, "0 of 0 messages built"),
        (1, "1 of 1 message built"),
        (2000, "2000 of 2000 messages built"),
        (2003, "2000 of 2003 messages built (the newest 2000)"),
    ]
    for count, said in cases:
        with open(messages, "wb") as f:
            f.write(message_file(count))
        status, out, err = run(setup, board, "news", "rebuild")
        assert (status, out) == (DONE, "conference 0 (Main Board): %s\n" % said), (out, err)
    with open(os.path.join(board, "MAIN", "NEWS.ASC"), "rb") as f:
        bulletin = f.read()
    # The newest first: the oldest three are the ones left out.
    assert b"Head 1999 " in bulletin and b"Head 2000 " not in bulletin
    with open(os.path.join(board, "inkpost.log"), "rb") as f:
        log = f.read().decode().splitlines()
    rebuilds = [x for x in log if "rebuild by inkpost-setup: " in x]
    assert len(rebuilds) == len(cases), log
    assert rebuilds[0].endswith('node 0 rebuild by inkpost-setup: conference "Main Board", '
                                'style 2'), rebuilds[0]

    # A file of many messages costs no more memory than one of a few.
    with open(messages, "wb") as f:
        f.write(message_file(10))
    few = peak_kb(setup, board, "news", "rebuild")
    with open(messages, "wb") as f:
        f.write(message_file(30000))
    many = peak_kb(setup, board, "news", "rebuild")
    assert many - few < 1024, (few, many)


def bbs_of_today(setup, root):
    """The README's recipe: DOOR.CNF line 1 blank, the drop directory on the command line."""
    board = os.path.join(root, "board")
    assert run(setup, root, "demo", board, "--no-news")[0] == DONE
    node = os.path.join(root, "bbs", "drop", "node1")
    os.makedirs(node)
    os.rename(os.path.join(board, "DOOR.SYS"), os.path.join(node, "DOOR.SYS"))
    os.remove(os.path.join(board, "KOVBBS.CNF"))
    with open(os.path.join(board, "DOOR.CNF"), "wb") as f:
        f.write(b"\r\nInkpost Demo BBS\r\n0\r\n")
    # The missing KOVBBS.CNF is a notice that names the command that makes it, not a finding.
    kovbbs = os.path.join(node, "KOVBBS.CNF")
    assert run(setup, board, "check", "--drop-dir", node, "--node", "1") == (
        DONE, "notice: C:%s: not there; the door does without it (inkpost-setup kovbbs --file %s "
        "--sysop NAME makes it)\n" % (kovbbs.replace("/", "\\"), kovbbs), "")
    assert run(setup, board, "-q", "check", "--drop-dir", node, "--node", "1") == (DONE, "", "")
    status, out, _ = run(setup, board, "check")
    assert status == FINDINGS and out.startswith("DOOR.CNF line 1: blank"), out
    status, out, _ = run(setup, board, "check", "--drop-dir", os.path.join(root, "nowhere"))
    assert status == FINDINGS and "--drop-dir: the drop-file directory" in out and \
        os.path.join(root, "nowhere") in out, out
    assert run(setup, board, "check", "--node", "10000")[0] == REFUSED

    # kovbbs names the folder that is missing, and writes nothing.
    missing = os.path.join(root, "bbs", "drop", "node2")
    status, _, err = run(setup, board, "kovbbs", "--file", os.path.join(missing, "KOVBBS.CNF"),
                         "--sysop", "Night Desk")
    assert status == FAILED and ("the folder %s does not exist" % missing) in err, err
    assert not os.path.exists(missing)


def writable_as_the_door_writes(setup, root):
    """As root too: mode bits, the immutable flag, a read-only mount."""
    board = os.path.join(root, "board")
    assert run(setup, root, "demo", board, "--no-news")[0] == DONE
    assert run(setup, board, "news", "add", "--headline", "One", stdin=b"One\n")[0] == DONE
    messages = os.path.join(board, "MAIN", "QUARV.WP")
    main_board = "conference 0 (Main Board): QUARV.WP is not writable (%s): no message can be " \
        "added or deleted\n"
    os.chmod(messages, 0o444)
    assert run(setup, board, "check") == (FINDINGS, main_board % "read-only, mode 0444", "")
    os.chmod(messages, 0o644)
    if os.geteuid() != 0:
        print("SKIPPED: the immutable flag and a read-only mount need root")
        return
    if subprocess.run(["chattr", "+i", messages], capture_output=True).returncode == 0:
        try:
            assert run(setup, board, "check") == (
                FINDINGS, main_board % "immutable: chattr -i lifts it", "")
        finally:
            subprocess.run(["chattr", "-i", messages], check=True)
    else:
        print("SKIPPED: this file system has no immutable flag")
    prog = os.path.join(board, "PROG")
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "ro,size=64k", "tmpfs", prog],
                      capture_output=True).returncode != 0:
        print("SKIPPED: no read-only mount can be made here")
        return
    try:
        assert run(setup, board, "check") == (
            FINDINGS, "conference 1 (Programming): directory PROG is not writable (on a read-only "
            "file system): no message can be stored\n", "")
    finally:
        subprocess.run(["umount", prog], check=True)


def main(_inkpost, setup):
    root = tempfile.mkdtemp(prefix="inkpost-reports-")
    try:
        for case in (readable_colours, style_zero, demo_over_a_board, empty_news,
                     rebuild_counts, bbs_of_today, writable_as_the_door_writes):
            where = os.path.join(root, case.__name__)
            os.makedirs(where)
            case(setup, where)
        print("7 passed, 0 failed")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
