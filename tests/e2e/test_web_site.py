"""The web site as a reader sees it: pages that tell the news the feed tells
(built from the messages when the bulletins lag), pictures bounded however
the bulletin moves the cursor, a form-feed trailer as a page break, files a
web server can read under any umask, absolute links with --url, and
refreshes racing a delete that never bring the deleted message back."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402

ATOM = "{http://www.w3.org/2005/Atom}"
FEMALE_SIGN = "\u2640"  # code page 437's glyph of byte 12


def run(setup, board, *args, stdin=b"", env=None, umask=None, check=True):
    environment = dict(os.environ)
    environment.update(env or {})
    r = subprocess.run([setup, *args], cwd=board, input=stdin, capture_output=True, timeout=120,
                       env=environment, preexec_fn=(lambda: os.umask(umask)) if umask else None)
    assert r.returncode >= 0, (args, "signal", -r.returncode)
    if check:
        assert r.returncode == 0, (args, r.returncode, r.stderr)
    return r


def add(setup, board, headline, text="Text.\n"):
    said = run(setup, board, "news", "add", "--headline", headline, stdin=text.encode()).stdout
    return int(said.split()[2])  # "added message N to conference ..."


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def png_height(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n"
    return int.from_bytes(head[20:24], "big")


def feed_titles(out):
    feed = ET.parse(os.path.join(out, "conference-0.atom")).getroot()
    return [e.find(ATOM + "title").text for e in feed.findall(ATOM + "entry")]


def remove_bulletins(board):
    for name in os.listdir(os.path.join(board, "MAIN")):
        if name.upper().startswith("NEWS.") and name.upper() != "NEWS.CNF":
            os.remove(os.path.join(board, "MAIN", name))


def pages_follow_the_messages(setup, board, out):
    # No bulletin built at all: the pages come from the messages.
    remove_bulletins(board)
    add(setup, board, "Ferry times")
    add(setup, board, "Harbour closed", "Storm warning.\n")
    run(setup, board, "web", out, "--all")
    assert not [n for n in os.listdir(os.path.join(board, "MAIN"))
                if n.upper() in ("NEWS.ANS", "NEWS.ASC")], "a refresh wrote a board file"
    page = read(os.path.join(out, "conference-0.html"))
    assert "Harbour closed" in page and "Ferry times" in page, page
    assert "Harbour closed" in read(os.path.join(out, "index.html"))
    assert os.path.exists(os.path.join(out, "conference-0.png"))

    # Built bulletins, then a delete by itself: the refresh's page drops the message.
    run(setup, board, "news", "rebuild")
    listed = run(setup, board, "news", "list").stdout.decode()
    ferry = int(re.search(r"^\s*(\d+)\s.*Ferry times", listed, re.M).group(1))
    run(setup, board, "news", "delete", str(ferry))
    run(setup, board, "web", out)
    for name in ("conference-0.html", "conference-0.atom", "index.html"):
        assert "Ferry times" not in read(os.path.join(out, name)), name
    assert "Harbour closed" in read(os.path.join(out, "conference-0.html"))

    # A delete given the web directory refreshes the site itself.
    harbour = int(re.search(r"^\s*(\d+)\s.*Harbour closed",
                            run(setup, board, "news", "list").stdout.decode(), re.M).group(1))
    keep = add(setup, board, "Market day")
    run(setup, board, "web", out)
    run(setup, board, "news", "delete", str(harbour), "--web-dir", out)
    for name in ("conference-0.html", "conference-0.atom", "index.html"):
        assert "Harbour closed" not in read(os.path.join(out, name)), name
    assert feed_titles(out) == ["Market day"], feed_titles(out)
    assert 'id="message-%d"' % keep in read(os.path.join(out, "conference-0.html"))


def pictures_are_bounded(setup, board, out):
    cases = {
        "six moves of 9999 rows": b"\x1b[9999B" * 6 + b"x\r\n",
        "ten moves of 9999 rows": b"\x1b[9999B" * 10 + b"x\r\n",
        "4 MB without a line feed": b"y" * (4 << 20),
    }
    for what, bulletin in cases.items():
        with open(os.path.join(board, "MAIN", "NEWS.ANS"), "wb") as f:
            f.write(bulletin)
        child = subprocess.Popen([setup, "web", out], cwd=board, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
        stderr = child.stderr.read()
        child.stdout.close()
        child.stderr.close()
        assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, (what, status, stderr)
        assert usage.ru_maxrss < 100 * 1024, (what, usage.ru_maxrss)
        height = png_height(os.path.join(out, "conference-0.png"))
        assert 0 < height <= 6400, (what, height)


def the_trailer_is_a_page_break(setup, board, out):
    run(setup, board, "set", "0", "--trailer", "12")
    add(setup, board, "Second block")
    run(setup, board, "news", "rebuild", "--web-dir", out)
    with open(os.path.join(board, "MAIN", "NEWS.ANS"), "rb") as f:
        assert b"\x0c" in f.read()
    page = read(os.path.join(out, "conference-0.html"))
    screen = page[page.index("<pre"):page.index("</pre>")]
    assert FEMALE_SIGN not in screen, screen
    # Each block's top border stands in the column of the first block's.
    text = re.sub(r"<[^>]*>", "", screen[screen.index(">") + 1:])
    borders = [line for line in text.split("\n") if line.strip()[:1] in tuple("╔┌╒╓")]
    assert len(borders) >= 2, text
    assert len({len(line) - len(line.lstrip()) for line in borders}) == 1, borders


def served_whatever_the_umask(setup, board, work):
    out = os.path.join(work, "a", "b", "news")  # parents missing too
    r = run(setup, board, "web", out, "--url", "https://bbs.example/news", umask=0o077)
    assert r.stderr == b"", r.stderr
    for d in (os.path.join(work, "a"), os.path.join(work, "a", "b"), out):
        assert os.stat(d).st_mode & 0o777 == 0o755, (d, oct(os.stat(d).st_mode))
    for name in os.listdir(out):
        assert os.stat(os.path.join(out, name)).st_mode & 0o777 == 0o644, name
    feed = ET.parse(os.path.join(out, "conference-0.atom")).getroot()
    links = [l.get("href") for l in feed.iter(ATOM + "link")]
    assert links[0] == "https://bbs.example/news/conference-0.atom", links
    assert all(l.startswith("https://bbs.example/news/conference-0.html") for l in links[1:]), links
    assert all("#message-" in l for l in links[2:]), links
    # The environment's address serves a rebuild's refresh the same way.
    run(setup, board, "news", "rebuild", "--web-dir", out,
        env={"INKPOST_WEB_URL": "https://other.example/n/"})
    feed = ET.parse(os.path.join(out, "conference-0.atom")).getroot()
    assert feed.find(ATOM + "link").get("href") == "https://other.example/n/conference-0.atom"

    # A directory that cannot be made: one warning, status 1.
    blocked = os.path.join(board, "MAIN", "NEWS.ASC", "www")
    r = run(setup, board, "web", blocked, "--all", check=False)
    warnings = [l for l in r.stderr.decode().splitlines() if "warning" in l]
    assert r.returncode == 1 and len(warnings) == 1, r.stderr


def refreshes_racing_a_delete(setup, board, out, cycles=15):
    """Two refreshes and a delete with --web-dir at once: afterwards the site
    never lists the deleted message, whichever finishes last."""
    run(setup, board, "web", out)
    # A refresh killed part-way left its working files: the next one clears them.
    stale = os.path.join(out, ".conference-0.atom.999999.new")
    with open(stale, "w") as f:
        f.write("old")
    for cycle in range(cycles):
        headline = "Going %d" % cycle
        number = add(setup, board, headline)
        run(setup, board, "news", "rebuild")
        run(setup, board, "web", out)
        procs = [subprocess.Popen([setup, "web", out], cwd=board, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE) for _ in range(2)]
        procs.append(subprocess.Popen([setup, "news", "delete", str(number), "--web-dir", out],
                                      cwd=board, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.PIPE))
        for p in procs:
            _, err = p.communicate(timeout=120)
            assert p.returncode == 0, (cycle, p.returncode, err)
        for name in ("conference-0.html", "conference-0.atom", "index.html"):
            assert headline not in read(os.path.join(out, name)), (cycle, name)
    assert not os.path.exists(stale)
    assert not [n for n in os.listdir(out) if n.endswith(".new")], os.listdir(out)


def main(_inkpost, setup):
    work = tempfile.mkdtemp(prefix="inkpost-site-")
    board = make_board(setup)
    try:
        out = os.path.join(work, "www")
        pages_follow_the_messages(setup, board, out)
        pictures_are_bounded(setup, board, out)
        the_trailer_is_a_page_break(setup, board, out)
        served_whatever_the_umask(setup, board, work)
        refreshes_racing_a_delete(setup, board, out)
    finally:
        shutil.rmtree(board, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
