"""The board's web files as a sysop makes and serves them: inkpost-setup web
under two time zones (the feed parsed as XML), news rebuild --web-dir into a
directory it cannot write, and the door's R with --web-dir, its feed's links
absolute with --url or INKPOST_WEB_URL."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(__file__))
from caller import Caller, OtherUser, make_board  # noqa: E402

ATOM = "{http://www.w3.org/2005/Atom}"
RFC3339 = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)$")
# Written at these local times; the zone's offset at each moment, by hand:
# New York is UTC-4 in July (summer time), UTC-5 in December; Berlin UTC+2 and UTC+1.
SUMMER, WINTER = "2026-07-04 12:00:00", "2026-12-20 08:30:02"
ZONES = {
    "America/New_York": ("2026-07-04T12:00:00-04:00", "2026-12-20T08:30:02-05:00"),
    "Europe/Berlin": ("2026-07-04T12:00:00+02:00", "2026-12-20T08:30:02+01:00"),
}
NOBODY = 65534


def run(setup, board, *args, faketime=None, env=None, user=None, stdin=b""):
    command = [setup, *args]
    if faketime:
        command = ["faketime", faketime, *command]
    environment = dict(os.environ)
    environment.update(env or {})

    def drop():
        os.setgid(user)
        os.setgroups([])
        os.setuid(user)

    r = subprocess.run(command, cwd=board, input=stdin, capture_output=True, timeout=60,
                       env=environment, preexec_fn=drop if user is not None else None)
    assert r.returncode == 0, (args, r.returncode, r.stderr)
    return r


def board_with_news(setup, zone, parent=None):
    board = make_board(setup, parent=parent)
    env = {"TZ": zone}
    run(setup, board, "news", "add", "--headline", "Summer <fair> & more", faketime=SUMMER,
        env=env)
    run(setup, board, "news", "add", "--headline", "Winter hours", faketime=WINTER, env=env,
        stdin="Open from 8.\nCafé ░ open.\n".encode())
    run(setup, board, "news", "rebuild", "--all", env=env)
    return board


def feed_in_zone(setup, zone):
    board = board_with_news(setup, zone)
    out = tempfile.mkdtemp(prefix="inkpost-web-")
    try:
        with open(os.path.join(out, "robots.txt"), "w") as f:
            f.write("kept")
        # A conference that is not set up is said, as the news commands say it.
        r = subprocess.run([setup, "web", out, "-c", "7"], cwd=board, capture_output=True,
                           timeout=60)
        assert (r.returncode, r.stderr) == (2, b"inkpost-setup: conference 7 is not set up\n"), r
        assert os.listdir(out) == ["robots.txt"], os.listdir(out)

        run(setup, board, "web", out, "--all", env={"TZ": zone})
        files = sorted(os.listdir(out))
        # Conference 0 has news; 1 and 2 of the demo board have none and get nothing.
        assert files == ["conference-0-notice.html", "conference-0.atom", "conference-0.html",
                         "conference-0.png", "index.html", "robots.txt"], files
        with open(os.path.join(out, "robots.txt")) as f:
            assert f.read() == "kept"

        feed = ET.parse(os.path.join(out, "conference-0.atom")).getroot()
        assert feed.tag == ATOM + "feed"
        for required in ("id", "title", "updated", "author/" + ATOM + "name"):
            assert feed.find(ATOM + required) is not None, required
        assert feed.find(ATOM + "title").text == "Inkpost Demo BBS: Main Board"
        entries = feed.findall(ATOM + "entry")
        # Newest first: the winter message was added last.
        assert [e.find(ATOM + "title").text for e in entries] == \
            ["Winter hours", "Summer <fair> & more"]
        for e in entries:
            for required in ("id", "title", "updated", "content"):
                assert e.find(ATOM + required) is not None, required
            assert e.find(ATOM + "id").text.startswith("urn:uuid:")
            page, fragment = e.find(ATOM + "link").get("href").split("#")
            assert page == "conference-0.html" and re.match(r"^message-\d+$", fragment), fragment
            assert RFC3339.match(e.find(ATOM + "updated").text), e.find(ATOM + "updated").text
        winter, summer = ZONES[zone][1], ZONES[zone][0]
        assert [e.find(ATOM + "updated").text for e in entries] == [winter, summer]
        assert feed.find(ATOM + "updated").text == winter
        assert entries[0].find(ATOM + "content").text == "Open from 8.\nCafé ░ open."
        ids = [e.find(ATOM + "id").text for e in entries]
        assert len(set(ids + [feed.find(ATOM + "id").text])) == 3, ids

        # Made again: the same ids; each file replaced whole, no working file left.
        run(setup, board, "web", out, "-c", "0", env={"TZ": zone})
        again = ET.parse(os.path.join(out, "conference-0.atom")).getroot()
        assert [e.find(ATOM + "id").text for e in again.findall(ATOM + "entry")] == ids
        assert not [n for n in os.listdir(out) if n.startswith(".")], os.listdir(out)

        with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
            index = f.read()
        for href in ("conference-0.html", "conference-0-notice.html", "conference-0.png",
                     "conference-0.atom"):
            assert 'href="%s"' % href in index, index
        assert "conference-1" not in index, index
        with open(os.path.join(out, "conference-0.html"), encoding="utf-8") as f:
            page = f.read()
        # Every entry's place is on its page, once; the index shows the newest headline there.
        for e in entries:
            fragment = e.find(ATOM + "link").get("href").split("#")[1]
            assert page.count('id="%s"' % fragment) == 1, fragment
        newest = entries[0].find(ATOM + "link").get("href")
        assert '<a href="%s">Winter hours</a>' % newest in index, index
        assert '<time datetime="%s">%s</time>' % (winter, winter[:10]) in index, index
        assert '<meta charset="utf-8">' in page
        assert "Winter hours" in page and "Summer &lt;fair&gt; &amp; more" in page
        with open(os.path.join(out, "conference-0.png"), "rb") as f:
            png = f.read()
        assert png[:8] == b"\x89PNG\r\n\x1a\n"
        assert int.from_bytes(png[16:20], "big") >= 640, png[16:24]

        # Every message deleted: the conference's files go, the sysop's own stay.
        listed = run(setup, board, "news", "list", "-c", "0").stdout.decode()
        for number in re.findall(r"^\s*(\d+)\s", listed, re.M):
            run(setup, board, "news", "delete", number, "-c", "0")
        run(setup, board, "web", out, "--all", env={"TZ": zone})
        assert sorted(os.listdir(out)) == ["index.html", "robots.txt"], os.listdir(out)
        return ids
    finally:
        shutil.rmtree(board, ignore_errors=True)
        shutil.rmtree(out, ignore_errors=True)


def rebuild_into_a_directory_it_cannot_write(setup):
    other = OtherUser(NOBODY, NOBODY, setup) if os.geteuid() == 0 else None
    if other and other.reason:
        print("SKIPPED: a rebuild into a directory it cannot write: " + other.reason)
        return
    board = board_with_news(setup, "UTC", parent=other and other.base)
    out = tempfile.mkdtemp(prefix="inkpost-web-", dir=other and other.base)
    try:
        user = None
        if other:
            setup = other.programs[0]
            os.chmod(board, 0o755)
            # root writes anywhere: the rebuild runs as nobody, who owns the board only.
            for root, dirs, files in os.walk(board):
                for name in [root] + [os.path.join(root, n) for n in files]:
                    os.chown(name, NOBODY, NOBODY)
            os.chmod(out, 0o755)
            user = NOBODY
        else:
            os.chmod(out, 0o555)
        os.remove(os.path.join(board, "MAIN", "NEWS.ANS"))
        r = run(setup, board, "news", "rebuild", "--web-dir", out, user=user)
        assert b"1 message built" in r.stdout or b"2 messages built" in r.stdout, r.stdout
        assert b"warning: conference 0 (Main Board): web files: cannot write" in r.stderr, r.stderr
        assert os.path.exists(os.path.join(board, "MAIN", "NEWS.ANS"))
        assert os.listdir(out) == []
        with open(os.path.join(board, "inkpost.log")) as f:
            log = f.read()
        assert "web files: cannot write " + out in log, log
    finally:
        os.chmod(out, 0o755)
        shutil.rmtree(board, ignore_errors=True)
        shutil.rmtree(out, ignore_errors=True)
        if other:
            other.remove()


def assert_absolute_links(feed, base):
    """The feed's self and alternate links, and each entry's, under base."""
    links = {l.get("rel"): l.get("href") for l in feed.findall(ATOM + "link")}
    assert links == {"self": base + "conference-0.atom",
                     "alternate": base + "conference-0.html"}, links
    entries = [e.find(ATOM + "link").get("href") for e in feed.findall(ATOM + "entry")]
    assert entries, "no entry"
    for href in entries:
        assert re.match(re.escape(base) + r"conference-0\.html#message-\d+$", href), href


def r_refreshes_the_web_files(inkpost, setup):
    board = make_board(setup)
    out = os.path.join(tempfile.mkdtemp(prefix="inkpost-web-"), "news")
    try:
        subprocess.run([setup, "news", "add", "--headline", "Door news"], cwd=board,
                       input=b"Made at the door's R.\n", check=True, timeout=60,
                       stdout=subprocess.DEVNULL)
        # The address on the command line wins over the environment's.
        caller = Caller(inkpost, board,
                        args=["--web-dir", out, "--url", "https://bbs.example/news"],
                        env={"INKPOST_WEB_URL": "https://not.example/"})
        caller.wait_for("Enter your selection =>")
        assert not os.path.exists(out)
        start = len(caller.raw)
        caller.type("r")
        caller.wait_for_bytes(b"# 2 Building..", start)
        caller.wait_for_bytes(b" Enter your selection => ", start)
        assert sorted(os.listdir(out)) == ["conference-0-notice.html", "conference-0.atom",
                                           "conference-0.html", "conference-0.png",
                                           "index.html"], os.listdir(out)
        with open(os.path.join(out, "conference-0.html"), encoding="utf-8") as f:
            assert "Made at the door's R." in f.read()
        feed = ET.parse(os.path.join(out, "conference-0.atom")).getroot()
        assert feed.find(ATOM + "entry/" + ATOM + "title").text == "Door news"
        assert_absolute_links(feed, "https://bbs.example/news/")
        caller.send("q")
        caller.wait_for("Returning to Inkpost Demo BBS.")
        assert caller.finish() == 0

        # Both from the environment.
        caller = Caller(inkpost, board, env={"INKPOST_WEB_DIR": out,
                                             "INKPOST_WEB_URL": "http://bbs.example:8080/n/"})
        caller.wait_for("Enter your selection =>")
        start = len(caller.raw)
        caller.type("r")
        caller.wait_for_bytes(b"# 2 Building..", start)
        caller.wait_for_bytes(b" Enter your selection => ", start)
        caller.send("q")
        caller.wait_for("Returning to Inkpost Demo BBS.")
        assert caller.finish() == 0
        assert_absolute_links(ET.parse(os.path.join(out, "conference-0.atom")).getroot(),
                              "http://bbs.example:8080/n/")

        # The setting from the environment, a directory that cannot be made (its
        # parent is a file, which stops root too): R builds, the call goes on, the log says why.
        blocked = os.path.join(board, "MAIN", "NEWS.ASC", "www")
        caller = Caller(inkpost, board, env={"INKPOST_WEB_DIR": blocked})
        caller.wait_for("Enter your selection =>")
        start = len(caller.raw)
        caller.type("r")
        caller.wait_for_bytes(b"     # 1 Building..", start)
        caller.wait_for_bytes(b" Enter your selection => ", start)
        caller.send("q")
        caller.wait_for("Returning to Inkpost Demo BBS.")
        assert caller.finish() == 0
        with open(os.path.join(board, "inkpost.log")) as f:
            log = f.read()
        assert "web files: cannot make the directory " + blocked + ": Not a directory" in log, log
        assert os.path.getsize(os.path.join(board, "MAIN", "NEWS.ANS")) > 0
    finally:
        shutil.rmtree(board, ignore_errors=True)
        shutil.rmtree(os.path.dirname(out), ignore_errors=True)


def main(inkpost, setup):
    ids = {zone: feed_in_zone(setup, zone) for zone in ZONES}
    # The same board, conference and numbers in another zone: the same ids.
    assert ids["America/New_York"] == ids["Europe/Berlin"], ids
    rebuild_into_a_directory_it_cannot_write(setup)
    r_refreshes_the_web_files(inkpost, setup)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
