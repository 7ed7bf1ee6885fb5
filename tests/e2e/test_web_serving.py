"""The README's nginx and Apache snippets, as a sysop pastes them into Debian's
nginx and Apache with the modules Debian enables: the site's pages, picture
and feed come back with their own types (a types block in the location would
have made them all application/octet-stream). The files are written under
umask 077, as a BBS with that umask would. A server that is not installed is
skipped."""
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
from caller import OtherUser, make_board  # noqa: E402

NGINX = "/usr/sbin/nginx"
APACHE = "/usr/sbin/apache2"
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


def wait_for_port(server, port, name):
    deadline = time.monotonic() + 20
    while True:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            assert server.poll() is None, (name, server.stderr.read())
            assert time.monotonic() < deadline, name + " did not start"
            time.sleep(0.1)


def fetch_each_file(site, port, name):
    for file, wanted in TYPES.items():
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/news/{file}", timeout=10) as r:
            body = r.read()
            got = r.headers.get("Content-Type", "")
        assert re.match(re.escape(wanted) + r"(;|$)", got), (name, file, got)
        with open(os.path.join(site, file), "rb") as f:
            assert body == f.read(), (name, file)
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/news/", timeout=10) as r:
        assert b"Served" in r.read(), name


def stop(server):
    if server is not None:
        server.terminate()
        server.wait(timeout=20)
        server.stderr.close()


def serve_with_nginx(work, site):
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
    try:
        wait_for_port(nginx, port, "nginx")
        fetch_each_file(site, port, "nginx")
    finally:
        stop(nginx)


def serve_with_apache(work, site):
    snippet = readme_snippet("the `AddType` lines make")
    assert snippet.startswith("Alias /news "), snippet
    snippet = snippet.replace("/var/www/bbs-news", site)
    port = free_port()
    run = os.path.join(work, "apache")
    os.mkdir(run)
    user = "User nobody\nGroup nogroup\n" if os.geteuid() == 0 else ""
    conf = os.path.join(work, "apache2.conf")
    # Debian's apache2.conf but for its port, paths and sites: the same
    # modules, and nothing outside the snippet's directory served.
    with open(conf, "w") as f:
        f.write(user + f"""ServerRoot /etc/apache2
ServerName localhost
DefaultRuntimeDir {run}
PidFile {run}/apache2.pid
Mutex file:{run} default
ErrorLog {run}/error.log
LogLevel warn
Listen 127.0.0.1:{port}
IncludeOptional mods-enabled/*.load
IncludeOptional mods-enabled/*.conf
AccessFileName .htaccess
<Directory />
    Options FollowSymLinks
    AllowOverride None
    Require all denied
</Directory>
{snippet}
""")
    env = dict(os.environ, APACHE_RUN_DIR=run, APACHE_LOCK_DIR=run, APACHE_LOG_DIR=run,
               APACHE_PID_FILE=run + "/apache2.pid", APACHE_RUN_USER="nobody",
               APACHE_RUN_GROUP="nogroup")
    apache = subprocess.Popen([APACHE, "-f", conf, "-DFOREGROUND"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        wait_for_port(apache, port, "Apache")
        fetch_each_file(site, port, "Apache")
    finally:
        stop(apache)


def main(_inkpost, setup):
    servers = []
    for name, path, serve in (("nginx", NGINX, serve_with_nginx),
                              ("Apache", APACHE, serve_with_apache)):
        if os.access(path, os.X_OK):
            servers.append((name, serve))
        else:
            # scripts/install-deps.sh installs nginx; Apache's install is too slow for CI.
            print(f"SKIPPED: {name} is not installed ({path})")
    if not servers:
        return
    # As root the workers run as nobody, who may not reach a private TMPDIR.
    other = OtherUser(65534, 65534) if os.geteuid() == 0 else None
    if other and other.reason:
        print("SKIPPED: the web servers' user: " + other.reason)
        return
    work = tempfile.mkdtemp(prefix="inkpost-serve-", dir=other and other.base)
    board = make_board(setup)
    try:
        os.chmod(work, 0o755)  # the workers' user reaches the site through it
        site = os.path.join(work, "bbs-news")
        subprocess.run([setup, "news", "add", "--headline", "Served"], cwd=board,
                       input=b"Over HTTP.\n", check=True, capture_output=True, timeout=60)
        subprocess.run([setup, "web", site], cwd=board, check=True, capture_output=True,
                       timeout=60, preexec_fn=lambda: os.umask(0o077))
        for name, serve in servers:
            serve(work, site)
            print(name, "serves each file with its type")
    finally:
        shutil.rmtree(board, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
        if other:
            other.remove()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
