#!/usr/bin/env python3
"""The set-up tool's news commands on boards of 1,000 to 100,000 messages,
each beside a reference measured in the same run, in turns.

    bench/news_figures.py INKPOST-SETUP [--runs N] [--sizes 1000,10000,100000] [FIGURE ...]

FIGURE is any of: export, list, add, delete (all by default). Each prints,
for each size, the figure's min / median / max over the runs, the
reference's, and the ratio of the medians:

- export, list: the process's CPU (user + system), its output to /dev/null,
  beside `cat` of the message file (and, for export, `iconv -f CP437` of it).
- add, delete: the time from the start of the process to its end and its
  peak memory (VmHWM), beside a small C program that makes the same new file
  the plainest way: the new message and a copy of the old file (or a copy
  less one message) written to a working file in 64 KB blocks, synced and
  renamed over the old one.

The messages have 1 to 20 lines each (about 600 bytes a message), with
blank lines, trailing blanks, quotes, backslashes and code page 437 letters.
"""
import argparse
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

LAUNCHER = r"""
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
// launcher INPUT COMMAND...: wall ms, CPU ms and peak memory (KB) of the
// command, its output to /dev/null. A small process forks it, so that the
// child's peak memory starts from nothing of the bench's.
int main(int argc, char** argv) {
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(argv[1], O_RDONLY), out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &b);
  printf("%d %.4f %.4f %ld\n", status, (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6,
         (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
         usage.ru_maxrss);
  return 0;
}
"""

REFERENCE = r"""
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
// reference DIR add|delete OFFSET LENGTH: QUARV.WP rewritten through TEST1.WP.
int main(int argc, char** argv) {
  if (argc != 5 || chdir(argv[1]) != 0) return 2;
  long from = atol(argv[3]), length = atol(argv[4]);
  int in = open("QUARV.WP", O_RDONLY);
  int out = open("TEST1.WP", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return 1;
  static char block[65536];
  if (strcmp(argv[2], "add") == 0) {
    memset(block, ' ', 38 + 600);
    if (write(out, block, 38 + 600) != 38 + 600) return 1;
    from = -1;
  }
  long at = 0;
  for (ssize_t n; (n = read(in, block, sizeof block)) > 0; at += n) {
    const char* p = block;
    ssize_t left = n;
    if (from >= 0 && at <= from && from < at + n) {  // the message left out
      if (write(out, block, from - at) < 0) return 1;
      lseek(in, from + length, SEEK_SET);
      at = from + length - n;
      continue;
    }
    while (left > 0) {
      ssize_t w = write(out, p, left);
      if (w < 0) return 1;
      p += w;
      left -= w;
    }
  }
  if (fsync(out) != 0 || close(out) != 0) return 1;
  return rename("TEST1.WP", "QUARV.WP") == 0 ? 0 : 1;
}
"""

HEADLINES = ["Board news", "New \"files\" area", "Sysop away", "C:\\DOOR path", "Caf\x82 night",
             "Net mail", "Upgrade done", "Tournament \xcd\xcd"]
WORDS = ["the", "board", "will", "be", "down", "for", "an", "hour", "on", "Sunday", "caf\x82",
         "\"quoted\"", "back\\slash", "na\xa8ve", "\xb0\xb1\xb2", "files", "message", "net"]


def message_file(count, seed=35):
    rng = random.Random(seed)
    parts = []
    for n in range(count):
        lines = []
        for _ in range(rng.randint(1, 20)):
            if rng.random() < 0.1:
                lines.append(b"\xff")
                continue
            words, width = [], 0
            for _ in range(rng.randint(1, 10)):
                w = rng.choice(WORDS)
                if width + len(w) + 1 > 60:
                    break
                words.append(w)
                width += len(w) + 1
            lines.append(" ".join(words).encode("latin-1").ljust(60))
        text = b"".join(lines)
        headline = (rng.choice(HEADLINES) + " %d" % n)[:25].encode("latin-1").ljust(30)
        date = (126 << 9) | (rng.randint(1, 12) << 5) | rng.randint(1, 28)
        clock = (rng.randint(0, 23) << 11) | (rng.randint(0, 59) << 5) | rng.randint(0, 29)
        parts.append(struct.pack("<HHH", date & 0xFFFF, clock, (count - n) % 30000 + 1) + headline +
                     struct.pack("<H", len(text)) + text)
    return b"".join(parts)


class Board:
    def __init__(self, setup, workdir, count):
        self.path = os.path.join(workdir, "board-%d" % count)
        subprocess.run([setup, "demo", self.path, "--port", "COM1:", "--minutes", "600"],
                       check=True, stdout=subprocess.DEVNULL)
        self.setup = setup
        self.wp = os.path.join(self.path, "MAIN", "QUARV.WP")
        self.original = os.path.join(workdir, "QUARV-%d.WP" % count)
        data = message_file(count)
        with open(self.original, "wb") as f:
            f.write(data)
        # A message from the middle, for delete: its number, offset and length.
        offset, index = 0, 0
        while index < count // 2:
            offset += 38 + struct.unpack_from("<H", data, offset + 36)[0]
            index += 1
        self.middle = (struct.unpack_from("<H", data, offset + 4)[0], offset,
                       38 + struct.unpack_from("<H", data, offset + 36)[0])
        self.restore()

    def restore(self):
        shutil.copyfile(self.original, self.wp)


def run(argv, cwd, stdin=None):
    """Runs a process: wall milliseconds, CPU milliseconds, peak memory in MB."""
    argv = [shutil.which(argv[0])] + argv[1:]
    out = subprocess.run([LAUNCHER_PATH, stdin or os.devnull] + argv, cwd=cwd, check=True,
                         capture_output=True, text=True).stdout.split()
    if out[0] != "0":
        raise RuntimeError("%s failed: %s" % (argv, out[0]))
    return float(out[1]), float(out[2]), int(out[3]) / 1024


def summary(values, unit, digits):
    values = sorted(values)
    form = "%%.%df" % digits
    return "/".join(form % v for v in (values[0], statistics.median(values), values[-1])) + unit


def report(name, door, reference, unit, digits=2):
    ratio = statistics.median(door) / statistics.median(reference)
    print(f"{name:<26} door {summary(door, unit, digits):<30} reference "
          f"{summary(reference, unit, digits):<30} ratio {ratio:.2f}", flush=True)


TEXT = ("News of the week, a line of some length for the bench.\n" * 10).encode()
LAUNCHER_PATH = None


def figure_read(args, board, count, command):
    door, cat, iconv = [], [], []
    for _ in range(args.runs):
        door.append(run([args.setup, "news", command], board.path)[1])
        cat.append(run(["cat", board.wp], board.path)[1])
        if command == "export":
            iconv.append(run(["iconv", "-f", "CP437", "-t", "UTF-8", board.wp], board.path)[1])
    report(f"{command} {count} CPU", door, cat, " ms")
    if iconv:
        report(f"{command} {count} CPU, iconv", door, iconv, " ms")


def figure_rewrite(args, board, count, command, reference):
    door, ref, door_mb, ref_mb = [], [], [], []
    number, offset, length = board.middle
    for _ in range(args.runs):
        board.restore()
        if command == "add":
            argv, stdin = [args.setup, "news", "add", "--headline", "Bench news"], TEXT
        else:
            argv, stdin = [args.setup, "news", "delete", str(number)], None
        wall, _, mb = run(argv, board.path, stdin and args.text)
        door.append(wall)
        door_mb.append(mb)
        board.restore()
        wall, _, mb = run([reference, os.path.join(board.path, "MAIN"), command, str(offset),
                           str(length)], board.path)
        ref.append(wall)
        ref_mb.append(mb)
    board.restore()
    report(f"{command} {count}", door, ref, " ms")
    report(f"{command} {count} peak memory", door_mb, ref_mb, " MB")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("setup")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--sizes", default="1000,10000,100000")
    parser.add_argument("figures", nargs="*")
    args = parser.parse_intermixed_args()
    args.setup = os.path.abspath(args.setup)
    figures = args.figures or ["export", "list", "add", "delete"]
    workdir = tempfile.mkdtemp(prefix="inkpost-news-bench-")
    try:
        source = os.path.join(workdir, "reference.c")
        reference = os.path.join(workdir, "reference")
        with open(source, "w") as f:
            f.write(REFERENCE)
        subprocess.run(["cc", "-O2", "-o", reference, source], check=True)
        global LAUNCHER_PATH
        LAUNCHER_PATH = os.path.join(workdir, "launcher")
        with open(LAUNCHER_PATH + ".c", "w") as f:
            f.write(LAUNCHER)
        subprocess.run(["cc", "-O2", "-o", LAUNCHER_PATH, LAUNCHER_PATH + ".c"], check=True)
        args.text = os.path.join(workdir, "text")
        with open(args.text, "wb") as f:
            f.write(TEXT)
        for count in (int(s) for s in args.sizes.split(",")):
            board = Board(args.setup, workdir, count)
            for figure in figures:
                if figure in ("export", "list"):
                    figure_read(args, board, count, figure)
                elif figure in ("add", "delete"):
                    figure_rewrite(args, board, count, figure, reference)
                else:
                    sys.exit(f"no figure {figure!r}")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
