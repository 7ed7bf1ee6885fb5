"""inkpost-setup news import against a local HTTP server: an Atom and an RSS
feed written by hand stored byte for byte, a second import adding nothing and
a new entry adding one; and the feeds it refuses, each with one line, status 1
and the message file as it was."""
import http.server
import os
import resource
import shutil
import ssl
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402

# Every time below is worked out for New York in winter: UTC-5.
TZ = "America/New_York"
BLANK = b"\xff"
LONG_PARAGRAPHS = "".join("<p>Paragraph %d is here.</p>" % k for k in range(1, 61))

ATOM_NEW_ENTRY = """
  <entry>
    <title>New: disk meet</title>
    <id>urn:retro:meet</id>
    <published>2026-12-31T15:00:00Z</published>
    <summary>See you there.</summary>
  </entry>"""

ATOM = """<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom">
  <title>Retro Corner</title>
  <id>urn:retro:feed</id>
  <updated>2026-12-30T10:00:00Z</updated>%s
  <entry>
    <title type="html">K&amp;ouml;ln\u2019s \u201cAmiga\u201d revival \u2014 what\u2019s next for the 500?</title>
    <id>urn:retro:amiga</id>
    <link rel="alternate" href="https://retro.example/news/amiga"/>
    <link rel="enclosure" href="https://retro.example/amiga.mp3"/>
    <published>2026-12-29T23:30:00+01:00</published>
    <updated>2026-12-30T08:00:00Z</updated>
    <content type="html"><![CDATA[<p>It&#8217;s on: fans meet in K&ouml;ln &amp; Bonn&hellip; <b>bring</b> disks.</p>
<script>document.write("<p>no</p>")</script>
<p>Line one<br>line two with \u65e5 in it.</p>
<p>This paragraph is long enough to be wrapped at a word before the sixty-first character, twice over if it goes on for long enough.</p>]]></content>
  </entry>
  <entry>
    <title>Long read</title>
    <id>urn:retro:long</id>
    <link href="https://retro.example/long"/>
    <published>2026-12-28T12:00:00Z</published>
    <summary type="html"><![CDATA[%s]]></summary>
  </entry>
</feed>
"""

RSS = """<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:content="http://purl.org/rss/1.0/modules/content/">
<channel>
  <title>Weather office</title>
  <link>https://weather.example/</link>
  <description>Forecasts</description>
  <item>
    <title>Storm \u201cZo\u00eb\u201d brings 120 km/h gusts \u2013 stay indoors tonight</title>
    <link>https://weather.example/warnings/zoe</link>
    <guid isPermaLink="false">warn-2026-zoe</guid>
    <pubDate>Wed, 30 Dec 2026 18:45:10 +0000</pubDate>
    <description>&lt;p&gt;Gusts of 120&amp;nbsp;km/h &amp;mdash; keep away from trees.&lt;/p&gt;&lt;style&gt;p{color:red}&lt;/style&gt;&lt;ul&gt;&lt;li&gt;Tie things down&lt;/li&gt;&lt;li&gt;Charge phones \u260e&lt;/li&gt;&lt;/ul&gt;</description>
  </item>
  <item>
    <title>Outlook</title>
    <link>https://weather.example/outlook</link>
    <pubDate>Tue, 29 Dec 2026 06:00:00 GMT</pubDate>
    <content:encoded><![CDATA[%s]]></content:encoded>
  </item>
</channel>
</rss>
""" % LONG_PARAGRAPHS

ENTRY = """<feed xmlns="http://www.w3.org/2005/Atom"><entry><title>%s</title>
<id>urn:x</id><summary>x</summary></entry></feed>"""
LAUGHS = ('<?xml version="1.0"?>\n<!DOCTYPE feed [\n <!ENTITY a "aaaaaaaaaa">\n' +
          "".join(' <!ENTITY %s "%s">\n' % (chr(ord("b") + i), ("&%s;" % chr(ord("a") + i)) * 10)
                  for i in range(9)) + "]>\n" + ENTRY % "&j;")


def external_entity(path):
    return ('<?xml version="1.0"?>\n<!DOCTYPE feed [<!ENTITY secret SYSTEM "file://%s">]>\n' %
            path) + ENTRY % "&secret;"


MALFORMED = '<feed xmlns="http://www.w3.org/2005/Atom"><entry><title>x</entry></feed>'


def stored(lines):
    return b"".join(BLANK if line == b"" else line.ljust(60) for line in lines)


def message(date, time_word, number, headline, lines):
    text = stored(lines)
    return struct.pack("<HHh", date, time_word, number) + headline.ljust(30) + \
        struct.pack("<h", len(text)) + text


def long_lines(link):
    # 97 lines of paragraphs and the blanks between them, the line that says
    # it goes on, the link: the 99 a bulletin shows.
    lines = []
    for k in range(1, 50):
        lines += [b"Paragraph %d is here." % k] + ([b""] if k < 49 else [])
    return lines + [b"... (continued at the link below)", link]


# 2026-12-29 17:30:00 (23:30 at +01:00): (126 << 9) | (11 << 5) | 28 and (17 << 11) | (30 << 5).
AMIGA = message(64892, 35776, 2, b"K\x94ln's \"Amiga\" revival...", [
    b"It's on: fans meet in K\x94ln & Bonn... bring disks.", b"",
    b"Line one", b"line two with ? in it.", b"",
    b"This paragraph is long enough to be wrapped at a word before",
    b"the sixty-first character, twice over if it goes on for long",
    b"enough.",
    b"https://retro.example/news/amiga"])
# 2026-12-28 07:00:00: (126 << 9) | (11 << 5) | 27 and 7 << 11.
ATOM_LONG = message(64891, 14336, 1, b"Long read", long_lines(b"https://retro.example/long"))
# 2026-12-31 10:00:00: (126 << 9) | (11 << 5) | 30 and 10 << 11; no link.
MEET = message(64894, 20480, 3, b"New: disk meet", [b"See you there."])
# 2026-12-30 13:45:10: (126 << 9) | (11 << 5) | 29 and (13 << 11) | (45 << 5) | 5.
STORM = message(64893, 28069, 2, b"Storm \"Zo\x89\" brings 120...", [
    b"Gusts of 120 km/h - keep away from trees.", b"",
    b"- Tie things down", b"- Charge phones ?",
    b"https://weather.example/warnings/zoe"])
# 2026-12-29 01:00:00: (126 << 9) | (11 << 5) | 28 and 1 << 11.
RSS_LONG = message(64892, 2048, 1, b"Outlook", long_lines(b"https://weather.example/outlook"))


class Feeds(http.server.BaseHTTPRequestHandler):
    pages = {}

    def do_GET(self):
        if self.path in ("/loop", "/to-file"):
            self.send_response(302)
            self.send_header("Location", "/loop" if self.path == "/loop" else "file:///etc/passwd")
            self.end_headers()
            return
        if self.path == "/slow":
            time.sleep(3)
        body = self.pages.get(self.path)
        if self.path == "/big":
            # No length given: the body is counted as it comes.
            self.send_response(200)
            self.end_headers()
            chunk = b"<!-- " + b"x" * 65536 + b" -->"
            try:
                for _ in range(70):
                    self.wfile.write(chunk)
            except OSError:
                pass
            return
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except OSError:
            pass

    def log_message(self, *args):
        pass


def empty_board(setup):
    board = make_board(setup)
    open(os.path.join(board, "MAIN", "QUARV.WP"), "wb").close()
    subprocess.run([setup, "-q", "set", "0", "--message-count", "0", "--next-message", "1"],
                   cwd=board, check=True)
    return board


def run(setup, board, *args, stdin=b"", limit=None):
    env = dict(os.environ, TZ=TZ, INKPOST_LOG="calls.log")
    preexec = None
    if limit:
        def preexec():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    return subprocess.run([setup, "news", "import", *args], cwd=board, input=stdin, env=env,
                          capture_output=True, timeout=60, preexec_fn=preexec)


def messages_of(board):
    with open(os.path.join(board, "MAIN", "QUARV.WP"), "rb") as f:
        return f.read()


def imports_each_entry_once(setup, url):
    for name, newest, oldest, warned in (
            ("atom", AMIGA, ATOM_LONG, b'"urn:retro:amiga": U+65E5 has'),
            ("rss", STORM, RSS_LONG, b'"warn-2026-zoe": U+260E has')):
        board = empty_board(setup)
        try:
            r = run(setup, board, url + "/" + name + ".xml")
            # A character that code page 437 lacks is stored as ?, as news add does.
            assert r.returncode == 4, (name, r.returncode, r.stderr)
            assert r.stderr.count(b"\n") == 1 and warned in r.stderr, r.stderr
            assert r.stdout.count(b"\n") == 1 and b"2 messages imported" in r.stdout, r.stdout
            got = messages_of(board)
            assert got == newest + oldest, (name, got)
            with open(os.path.join(board, "calls.log"), "rb") as f:
                log = f.read()
            assert log.count(b'import by inkpost-setup: conference "Main Board", message ') == 2, log

            r = run(setup, board, url + "/" + name + ".xml")
            assert r.returncode == 0 and r.stderr == b"", (r.returncode, r.stderr)
            assert r.stdout.count(b"\n") == 1 and b"nothing new" in r.stdout, r.stdout
            r = run(setup, board, "-q", url + "/" + name + ".xml")
            assert r.returncode == 0 and r.stdout == b"" and r.stderr == b"", r
            assert messages_of(board) == got
            if name == "atom":
                Feeds.pages["/atom.xml"] = (ATOM % (ATOM_NEW_ENTRY, LONG_PARAGRAPHS)).encode()
                r = run(setup, board, "--dry-run", url + "/atom.xml")
                assert r.returncode == 0, r.stderr
                assert r.stdout.startswith(b"would add 2026-12-31 10:00:00  New: disk meet\n"
                                           b"  See you there.\n"), r.stdout
                assert messages_of(board) == got
                web = os.path.join(board, "web")
                r = run(setup, board, "--rebuild", "--web-dir", web, "--url",
                        "https://bbs.example/news/", url + "/atom.xml")
                assert r.returncode == 0 and r.stdout == (
                    b"conference 0 (Main Board): 1 message imported (number 3) from the Atom "
                    b"feed, 2 entries imported before; 3 of 3 messages built\n"), r
                assert messages_of(board) == MEET + got
                with open(os.path.join(web, "conference-0.atom"), "rb") as f:
                    feed = f.read()
                assert b"New: disk meet" in feed and b"https://bbs.example/news/" in feed, feed
        finally:
            shutil.rmtree(board, ignore_errors=True)


def https_server(directory):
    """A server with a certificate of its own making, which no one signed."""
    key, cert = os.path.join(directory, "key.pem"), os.path.join(directory, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Feeds)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "https://127.0.0.1:%d" % server.server_address[1]


def refuses_what_is_unsafe_or_broken(setup, url):
    board = empty_board(setup)
    https, https_url = https_server(board)
    try:
        # The entity names a FIFO: a parser that opened it would wait there for ever.
        secret = os.path.join(board, "secret")
        os.mkfifo(secret)
        Feeds.pages["/external.xml"] = external_entity(secret).encode()
        Feeds.pages["/laughs.xml"] = LAUGHS.encode()
        Feeds.pages["/malformed.xml"] = MALFORMED.encode()
        assert run(setup, board, url + "/atom.xml").returncode == 4
        before = messages_of(board)
        for path, args, said in (
                ("/big", (), b"larger than 4194304 bytes"),
                ("/loop", (), b"more than 5 redirects"),
                ("/to-file", (), b"Protocol \"file\" not supported"),
                ("/external.xml", (), b"document type with declarations"),
                ("/laughs.xml", (), b"document type with declarations"),
                ("/slow", ("--timeout", "1"), b"within 1 seconds"),
                ("/malformed.xml", (), b"mismatched tag"),
                ("/gone.xml", (), b"the server answered 404"),
                (https_url + "/atom.xml", (), b"certificate")):
            started = time.monotonic()
            r = run(setup, board, *args, path if "://" in path else url + path,
                    limit=256 * 1024 * 1024)
            assert r.returncode == 1, (path, r.returncode, r.stderr)
            assert r.stderr.count(b"\n") == 1 and said in r.stderr, (path, r.stderr)
            assert r.stdout == b"", (path, r.stdout)
            assert messages_of(board) == before, path
            assert time.monotonic() - started < 10, path
    finally:
        https.shutdown()
        https.server_close()
        shutil.rmtree(board, ignore_errors=True)


def main(inkpost, setup):
    del inkpost
    Feeds.pages = {"/atom.xml": (ATOM % ("", LONG_PARAGRAPHS)).encode(), "/rss.xml": RSS.encode()}
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Feeds)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d" % server.server_address[1]
    try:
        imports_each_entry_once(setup, url)
        Feeds.pages["/atom.xml"] = (ATOM % ("", LONG_PARAGRAPHS)).encode()
        refuses_what_is_unsafe_or_broken(setup, url)
    finally:
        server.shutdown()
        server.server_close()
    print("2 passed, 0 failed")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
