"""The README's nginx snippet, as a sysop pastes it into Debian's nginx: the
site's pages, picture and feed come back with their own types (a types block
in the location would have made them all application/octet-stream). The
files are written under umask 077, as a BBS with that umask would."""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(__file__))
from caller import make_board  # noqa: E402

NGINX = "/usr/sbin/nginx"
README = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")
TYPES = {"index.html": "text/html", "conference-0.html": "text/html",
         "conference-0-notice.html": "text/html", "conference-0.png": "image/png",
         "conference-0.atom": "application/atom+xml"}


def readme_snippet(after):
    """The indented block that follows the line ending with `after`."""
    with open(README, encoding="utf-8") as f:
        lines = f.read().split("\n")
    start = next(i for i, l in enumerate(lines) if l.rstrip().endswith(after))
    block = []
    for line in lines[start + 1:]:
        if line.startswith("    "):
            block.append(line[4:])
        elif block and not line.strip() == "":
            break
    return "\n".join(block).strip()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main(_inkpost, setup):
    if not os.access(NGINX, os.X_OK):
        print("SKIPPED: nginx is not installed (scripts/install-deps.sh test installs it)")
        return
    work = tempfile.mkdtemp(prefix="inkpost-serve-")
    board = make_board(setup)
    nginx = None
    try:
        os.chmod(work, 0o755)  # the workers' user reaches the site through it
        site = os.path.join(work, "bbs-news")
        subprocess.run([setup, "news", "add", "--headline", "Served"], cwd=board,
                       input=b"Over HTTP.\n", check=True, capture_output=True, timeout=60)
        subprocess.run([setup, "web", site], cwd=board, check=True, capture_output=True,
                       timeout=60, preexec_fn=lambda: os.umask(0o077))

        snippet = readme_snippet("so the location adds no `types` block, which")
        assert snippet.startswith("location /news/ {"), snippet
        snippet = snippet.replace("/var/www/bbs-news/", site + "/")
        port = free_port()
        user = "user nobody nogroup;\n" if os.geteuid() == 0 else ""
        conf = os.path.join(work, "nginx.conf")
        with open(conf, "w") as f:
            f.write(user + f"""pid {work}/nginx.pid;
error_log {work}/error.log;
events {{ worker_connections 16; }}
http {{
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    access_log off;
    client_body_temp_path {work}/body;
    proxy_temp_path {work}/proxy;
    fastcgi_temp_path {work}/fastcgi;
    uwsgi_temp_path {work}/uwsgi;
    scgi_temp_path {work}/scgi;
    server {{
        listen 127.0.0.1:{port};
{snippet}
    }}
}}
""")
        nginx = subprocess.Popen([NGINX, "-p", work, "-c", conf, "-g", "daemon off;"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        deadline = time.monotonic() + 20
        while True:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                assert nginx.poll() is None, nginx.stderr.read()
                assert time.monotonic() < deadline, "nginx did not start"
                time.sleep(0.1)
        for name, wanted in TYPES.items():
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/news/{name}", timeout=10) as r:
                body = r.read()
                got = r.headers.get("Content-Type", "")
            assert re.match(re.escape(wanted) + r"(;|$)", got), (name, got)
            with open(os.path.join(site, name), "rb") as f:
                assert body == f.read(), name
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/news/", timeout=10) as r:
            assert b"Served" in r.read()
    finally:
        if nginx is not None:
            nginx.terminate()
            nginx.wait(timeout=20)
            nginx.stderr.close()
        shutil.rmtree(board, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
