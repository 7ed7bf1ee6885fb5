#!/usr/bin/python3
"""News import's figures: a feed of N entries imported into an empty
conference by one `news import`, beside the same messages put in by a
script that runs `news add` once a message. Each is timed from outside
(wall clock, which the disk's syncs rule), with its CPU time (user and
system, of all its processes) and its peak memory (the largest resident set
of its processes), min / median / max of the runs.

  bench/import_figures.py INKPOST-SETUP [--entries 1000] [--runs 5]"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

PARAGRAPH = ("Entry %d of the benchmark feed: a paragraph of news long enough to wrap "
             "over two lines of the message file, as most news does.")


def feed(entries):
    items = []
    for n in range(entries):
        day, second = divmod(n, 86400)
        stamp = "2026-%02d-%02dT%02d:%02d:%02dZ" % (
            1 + day // 28, 1 + day % 28, second // 3600, second // 60 % 60, second % 60)
        items.append("<entry><title>Benchmark entry number %d</title><id>urn:bench:%d</id>"
                     "<link href=\"https://bench.example/%d\"/><published>%s</published>"
                     "<summary type=\"html\">&lt;p&gt;%s&lt;/p&gt;</summary></entry>"
                     % (n, n, n, stamp, PARAGRAPH % n))
    return ('<?xml version="1.0" encoding="utf-8"?>\n<feed xmlns="http://www.w3.org/2005/Atom">'
            "<title>Bench</title><id>urn:bench</id>%s</feed>\n" % "".join(items))


def empty_board(setup):
    board = tempfile.mkdtemp(prefix="inkpost-bench-")
    subprocess.run([setup, "demo", board], check=True, capture_output=True)
    open(os.path.join(board, "MAIN", "QUARV.WP"), "wb").close()
    return board


def measured(command, cwd, stdin=None):
    """Wall seconds, CPU seconds and the peak resident set in KB of one process."""
    start = time.monotonic()
    p = subprocess.Popen(command, cwd=cwd, stdin=stdin, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode not in (0, 4):
        raise SystemExit("%s: status %d" % (command, p.returncode))
    return time.monotonic() - start, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def import_run(setup, feed_file):
    board = empty_board(setup)
    try:
        return measured([setup, "news", "import", feed_file], board)
    finally:
        shutil.rmtree(board)


def script_run(setup, entries, text_dir):
    board = empty_board(setup)
    try:
        seconds, cpu, peak = 0.0, 0.0, 0
        for n in range(entries):
            with open(os.path.join(text_dir, "%d.txt" % n), "rb") as text:
                s, c, kb = measured([setup, "news", "add", "--headline",
                                     "Benchmark entry num..."], board, stdin=text)
            seconds += s
            cpu += c
            peak = max(peak, kb)
        return seconds, cpu, peak
    finally:
        shutil.rmtree(board)


def row(name, runs):
    def spread(i, form):
        values = sorted(r[i] for r in runs)
        return " / ".join(form % v for v in (values[0], statistics.median(values), values[-1]))
    return "| %s | %s s | %s s | %s KB |" % (name, spread(0, "%.2f"), spread(1, "%.2f"),
                                              spread(2, "%d"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("setup")
    parser.add_argument("--entries", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    setup = os.path.abspath(args.setup)
    work = tempfile.mkdtemp(prefix="inkpost-bench-feed-")
    try:
        feed_file = os.path.join(work, "feed.xml")
        with open(feed_file, "w", encoding="utf-8") as f:
            f.write(feed(args.entries))
        for n in range(args.entries):
            with open(os.path.join(work, "%d.txt" % n), "w") as f:
                f.write(PARAGRAPH % n + "\nhttps://bench.example/%d\n" % n)
        imports = [import_run(setup, feed_file) for _ in range(args.runs)]
        scripts = [script_run(setup, args.entries, work) for _ in range(args.runs)]
    finally:
        shutil.rmtree(work)
    print("| %d messages | time | CPU | peak memory |" % args.entries)
    print("|---|---|---|---|")
    print(row("`news import` of the feed (%d KB)" % (len(feed(args.entries)) // 1024), imports))
    print(row("a script: `news add` once a message", scripts))


if __name__ == "__main__":
    main()
