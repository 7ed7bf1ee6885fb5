#!/usr/bin/env python3
"""The door's running costs, measured from outside the process, each beside a
reference measured in the same run (the machine is shared and noisy).

    bench/door_figures.py INKPOST INKPOST-SETUP [--runs N] [--seconds S] [FIGURE ...]

FIGURE is any of: idle, idle20, slow, display, display-console, display50, echo,
echo-console, startup, memory (all of them by default), and display-telnet,
display-utf8, art, art-console (the line's filters and dense ANSI art), and
instructions: the door's instructions for one display of each megabyte on
each kind of line, by callgrind (a door under valgrind that shows it once,
less one that shows nothing), which the machine's load does not move. Each prints one line: the figure's min /
median / max over the runs, the reference's, and the ratio of the medians.
The caller is on a raw pty; the sysop's console is none unless the figure
says otherwise (then a pty whose other side is read as fast as it comes).
"""
import argparse
import os
import pty
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import termios
import threading
import time
import tty

MENU_PROMPT = b"Enter your selection => "
DISPLAY_PROMPT = b"{1}Ansi,  {2}Ascii =>"
END_OF_DISPLAY = b"Any Key\x1b[33m] To Continue"
SLOW_READER_BYTES_PER_SECOND = 1000
MEGABYTE = 1 << 20


def open_pty():
    master, slave = pty.openpty()
    tty.setraw(slave)
    attrs = termios.tcgetattr(slave)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    name = os.ttyname(slave)
    return master, slave, name


def read_until(fd, marker, seconds=30):
    """Reads until marker has come; only a marker's length of what came before
    each read is kept, so that the reader costs the same for every byte (a
    reader that gathered everything would be the slowest part of a display)."""
    tail = b""
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            raise RuntimeError("never saw %r" % marker)
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            chunk = os.read(fd, 65536)
            if not chunk:
                raise RuntimeError("line closed before %r" % marker)
            seen = tail + chunk
            if marker in seen:
                return
            tail = seen[-len(marker):]


class ProcessCost:
    """CPU time and wake-ups (context switches) of a process, from /proc."""

    def __init__(self, pid):
        self.pid = pid

    def sample(self):
        with open(f"/proc/{self.pid}/schedstat") as f:
            cpu_ns = int(f.read().split()[0])
        switches = 0
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    switches += int(line.split()[1])
        return cpu_ns, switches

    def vm_hwm_kb(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0


def measure(pids, seconds):
    """Percent of a core and wake-ups a second of all pids together."""
    costs = [ProcessCost(p) for p in pids]
    before = [c.sample() for c in costs]
    time.sleep(seconds)
    after = [c.sample() for c in costs]
    cpu = sum(a[0] - b[0] for a, b in zip(after, before))
    wakes = sum(a[1] - b[1] for a, b in zip(after, before))
    return cpu / 1e9 / seconds * 100, wakes / seconds


class Board:
    def __init__(self, setup, workdir, name="board"):
        # A directory of its own each time: the set-up tool makes no demo over a board.
        self.path = os.path.join(tempfile.mkdtemp(prefix=name + "-", dir=workdir), "board")
        subprocess.run([setup, "demo", self.path, "--port", "COM1:", "--minutes", "600"],
                       check=True, stdout=subprocess.DEVNULL)
        os.makedirs(os.path.join(self.path, "MAIN"), exist_ok=True)

    def put_bulletin(self, name, data):
        with open(os.path.join(self.path, "MAIN", name), "wb") as f:
            f.write(data)


class Door:
    """The door on a pty of its own, at its main menu."""

    def __init__(self, inkpost, board, console=None, line="{name}"):
        # The bench keeps its own hold of the line's side, so that the
        # master never reads EIO before the door has opened it.
        self.master, self.slave, name = open_pty()
        # "fd:3" in line: the pty's side is the door's descriptor 3.
        env = dict(os.environ, INKPOST_COM1=line.format(name=name), INKPOST_CONSOLE="none")
        self.console_master = None
        self.console_slave = None
        self.console_reader = None
        if console:
            # Held open for the same reason: a master whose slave is not yet
            # open reads EIO, and a reader that stops there would leave the
            # door a console that never takes a byte.
            self.console_master, self.console_slave, console_name = open_pty()
            env.update(INKPOST_CONSOLE=console_name, TERM="xterm")
            self.console_reader = Drain(self.console_master)
        self.started = time.monotonic()
        descriptor = {}
        if line.startswith("fd:3"):
            descriptor = dict(pass_fds=(3,), preexec_fn=lambda: os.dup2(self.slave, 3))
        self.process = subprocess.Popen([inkpost], cwd=board.path, env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, **descriptor)
        read_until(self.master, MENU_PROMPT, seconds=60)
        self.menu_seconds = time.monotonic() - self.started

    def type(self, text):
        os.write(self.master, text)

    def close(self):
        self.process.kill()
        self.process.wait()
        os.close(self.master)
        os.close(self.slave)
        if self.console_reader:
            self.console_reader.stop()
        if self.console_master is not None:
            os.close(self.console_master)
            os.close(self.console_slave)


class Drain:
    """Reads a descriptor as fast as bytes come, on a thread."""

    def __init__(self, fd):
        self.fd = fd
        self.running = True
        self.count = 0
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while self.running:
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if ready:
                try:
                    chunk = os.read(self.fd, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                self.count += len(chunk)

    def stop(self):
        self.running = False
        self.thread.join()


class Cat:
    """The reference: cat(1) with a pty as its input or output."""

    def __init__(self, source=None):
        self.master, slave, _ = open_pty()
        if source is None:  # waits on the pty for input that never comes
            self.process = subprocess.Popen(["cat"], stdin=slave, stdout=subprocess.DEVNULL)
        else:
            self.process = subprocess.Popen(["cat", source], stdout=slave)
        os.close(slave)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        os.close(self.master)


def summary(values, unit, digits):
    values = sorted(values)
    form = "%%.%df" % digits
    return "/".join(form % v for v in (values[0], statistics.median(values), values[-1])) + unit


def report(name, door, reference, unit, digits=3, ratio=True):
    line = f"{name:<28} door {summary(door, unit, digits):<28} reference {summary(reference, unit, digits):<28}"
    ref = statistics.median(reference)
    if ratio and ref > 0:
        line += " ratio %.2f" % (statistics.median(door) / ref)
    print(line, flush=True)


def figure_idle(args, workdir, count):
    doors, cats = [], []
    try:
        for i in range(count):
            doors.append(Door(args.inkpost, Board(args.setup, workdir, f"idle{i}")))
            cats.append(Cat())
        time.sleep(1)  # start-up's own work is over
        door_cpu, door_wakes, cat_cpu, cat_wakes = [], [], [], []
        for _ in range(args.runs):
            cpu, wakes = measure([d.process.pid for d in doors], args.seconds)
            door_cpu.append(cpu)
            door_wakes.append(wakes)
            cpu, wakes = measure([c.process.pid for c in cats], args.seconds)
            cat_cpu.append(cpu)
            cat_wakes.append(wakes)
        label = "idle at the menu" if count == 1 else f"{count} doors idle"
        report(f"{label}: CPU", door_cpu, cat_cpu, " %", 3)
        report(f"{label}: wake-ups/s", door_wakes, cat_wakes, "", 2)
    finally:
        for d in doors:
            d.close()
        for c in cats:
            c.close()


def slow_read(fd, seconds):
    """A caller who reads 1,000 bytes a second, in tenths."""
    end = time.monotonic() + seconds
    step = 0.1
    chunk = int(SLOW_READER_BYTES_PER_SECOND * step)
    got = b""
    while time.monotonic() < end:
        time.sleep(step)
        try:
            got += os.read(fd, chunk)
        except BlockingIOError:
            pass
        got = got[-4096:]
    return got


# Long enough for a reader of 1,000 bytes a second to take more than the pty
# holds: the sender must then wait for room, and each wake-up would show.
SLOW_WINDOW_SECONDS = 20


def slow_reader_cost(fd, pid, seconds):
    """CPU (% of a core) and wake-ups a second of pid while fd is read slowly,
    once the output is under way."""
    seconds = max(seconds, SLOW_WINDOW_SECONDS)
    slow_read(fd, 1)
    cost = ProcessCost(pid)
    before = cost.sample()
    slow_read(fd, seconds)
    after = cost.sample()
    return (after[0] - before[0]) / 1e9 / seconds * 100, (after[1] - before[1]) / seconds


def figure_slow(args, workdir):
    board = Board(args.setup, workdir, "slow")
    text = b"{" + (b"A line of news for a slow caller, seventy-eight characters long.....\r\n" * 6000)
    board.put_bulletin("NEWS.ASC", text)
    path = os.path.join(workdir, "slow.txt")
    with open(path, "wb") as f:
        f.write(text)
    door_cpu, cat_cpu, door_wakes, cat_wakes = [], [], [], []
    for _ in range(args.runs):
        door = Door(args.inkpost, board)
        os.set_blocking(door.master, False)
        door.type(b"d")
        time.sleep(0.3)
        door.type(b"2")
        cpu, wakes = slow_reader_cost(door.master, door.process.pid, args.seconds)
        door_cpu.append(cpu)
        door_wakes.append(wakes)
        door.close()

        cat = Cat(path)
        os.set_blocking(cat.master, False)
        cpu, wakes = slow_reader_cost(cat.master, cat.process.pid, args.seconds)
        cat_cpu.append(cpu)
        cat_wakes.append(wakes)
        cat.close()
    report("slow caller: CPU", door_cpu, cat_cpu, " %", 3)
    report("slow caller: wake-ups/s", door_wakes, cat_wakes, "", 1)


def ansi_megabyte():
    colours = [b"\x1b[0;1;3%dm" % c for c in range(1, 8)]
    lines = []
    size = 1
    n = 0
    while size < MEGABYTE:
        line = colours[n % 7] + b"News of the night, line %6d, in colour " % n + b"\xcd" * 28 + b"\r\n"
        lines.append(line)
        size += len(line)
        n += 1
    return b"{" + b"".join(lines)


def art_megabyte():
    """Dense ANSI art: a colour change every one to four characters, block
    and shade characters, cursor moves forward over blanks, 79 columns."""
    shades = b"\xdb\xdb\xdc\xdf\xb0\xb1\xb2\xdd\xde"
    state = 35
    lines, size = [], 1
    while size < MEGABYTE:
        line, col = [], 0
        while col < 79:
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            run = 1 + state % 4
            if state % 11 == 0:
                line.append(b"\x1b[%dC" % run)
            else:
                fg, bg, bright = 30 + state % 8, 40 + (state >> 4) % 8, (state >> 8) % 2
                line.append(b"\x1b[%d;%d;%dm" % (bright, fg, bg) +
                            bytes(shades[(state >> (12 + i)) % len(shades)] for i in range(run)))
            col += run
        text = b"".join(line) + b"\x1b[0m\r\n"
        lines.append(text)
        size += len(text)
    return b"{" + b"".join(lines)


def megabyte_board(args, workdir, name, art=False):
    board = Board(args.setup, workdir, name)
    data = art_megabyte() if art else ansi_megabyte()
    board.put_bulletin("NEWS.ANS", data)
    path = os.path.join(workdir, name + ".ans")
    with open(path, "wb") as f:
        f.write(data)
    return board, data, path


def read_count(fd, count, seconds=30):
    """Reads until count bytes have come or the line closes."""
    got = 0
    while got < count:
        ready, _, _ = select.select([fd], [], [], seconds)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        got += len(chunk)
    return got


def cat_to_reader(path, size):
    """cat(1) of the file to a pty read as fast as it comes: milliseconds
    until all of it is read, and cat's CPU in milliseconds, its start included."""
    master, slave, _ = open_pty()
    start = time.monotonic()
    process = subprocess.Popen(["cat", path], stdout=slave)
    os.close(slave)
    read_count(master, size)
    wall = (time.monotonic() - start) * 1000
    _, _, usage = os.wait4(process.pid, 0)
    os.close(master)
    return wall, (usage.ru_utime + usage.ru_stime) * 1000


def show_megabyte(door):
    """Shows the bulletin once: wall time and the door's CPU, in milliseconds,
    from the key that starts it to the end of the display."""
    door.type(b"d")
    read_until(door.master, DISPLAY_PROMPT)
    cost = ProcessCost(door.process.pid)
    cpu_before = cost.sample()[0]
    start = time.monotonic()
    door.type(b"1")
    read_until(door.master, END_OF_DISPLAY, seconds=120)
    wall = (time.monotonic() - start) * 1000
    cpu = (cost.sample()[0] - cpu_before) / 1e6
    door.type(b" ")
    read_until(door.master, MENU_PROMPT)
    return wall, cpu


KEY_SENDER = r"""
#include <fcntl.h>
#include <unistd.h>
int main(int argc, char** argv) {
  char key;
  if (read(0, &key, 1) != 1) return 1;
  static char block[65536];
  int file = open(argv[1], O_RDONLY);
  for (ssize_t n; (n = read(file, block, sizeof block)) > 0;)
    for (ssize_t done = 0, w; done < n; done += w)
      if ((w = write(1, block + done, n - done)) < 0) return 1;
  return 0;
}
"""


def key_sender(workdir):
    source = os.path.join(workdir, "key_sender.c")
    program = os.path.join(workdir, "key_sender")
    if not os.path.exists(program):
        with open(source, "w") as f:
            f.write(KEY_SENDER)
        subprocess.run(["cc", "-O2", "-o", program, source], check=True)
    return program


def key_sender_cpu(program, path, size):
    """A minimal program that sends the file on a key: its CPU in
    milliseconds from the key to the last byte read."""
    master, slave, _ = open_pty()
    process = subprocess.Popen([program, path], stdin=slave, stdout=slave)
    os.close(slave)
    time.sleep(0.05)
    cost = ProcessCost(process.pid)
    before = cost.sample()[0]
    os.write(master, b"1")
    read_count(master, size)
    after = cost.sample()[0]
    process.wait()
    os.close(master)
    return (after - before) / 1e6


def figure_display(args, workdir, console, line="{name}", art=False):
    name = ("art" if art else "display") + ("-console" if console else "")
    board, data, path = megabyte_board(args, workdir, name, art)
    sender = key_sender(workdir)
    door = Door(args.inkpost, board, console=console, line=line)
    times, cat_times, cpus, cat_cpus, sender_cpus = [], [], [], [], []
    try:
        for _ in range(args.runs):
            wall, cpu = show_megabyte(door)
            times.append(wall)
            cpus.append(cpu)
            wall, cpu = cat_to_reader(path, len(data))
            cat_times.append(wall)
            cat_cpus.append(cpu)
            sender_cpus.append(key_sender_cpu(sender, path, len(data)))
    finally:
        door.close()
    label = ("1 MB ANSI art" if art else "1 MB ANSI") + " with D" + (", console" if console else "")
    report(label + " (ms)", times, cat_times, " ms", 1)
    report(label + " CPU (ms), cat", cpus, cat_cpus, " ms", 2)
    report(label + " CPU (ms), key sender", cpus, sender_cpus, " ms", 2)


def figure_display_filtered(args, workdir, option):
    """The megabyte through the line's filter against the same line plain,
    in turns; for utf8 also beside cat of the file already converted."""
    board, data, path = megabyte_board(args, workdir, "filter-" + option)
    plain_board = megabyte_board(args, workdir, "plain-" + option)[0]
    line = "fd:3," + option if option == "telnet" else "{name}," + option
    plain_line = "fd:3" if option == "telnet" else "{name}"
    filtered, plain = Door(args.inkpost, board, line=line), Door(args.inkpost, plain_board, line=plain_line)
    converted = os.path.join(workdir, "converted.ans")
    with open(converted, "wb") as f:
        f.write(data.decode("cp437").encode("utf-8"))
    cpus, plain_cpus, cat_cpus = [], [], []
    try:
        for _ in range(args.runs):
            cpus.append(show_megabyte(filtered)[1])
            plain_cpus.append(show_megabyte(plain)[1])
            cat_cpus.append(cat_to_reader(converted, os.path.getsize(converted))[1])
    finally:
        filtered.close()
        plain.close()
    report("1 MB ANSI on ," + option + " CPU (ms), plain line", cpus, plain_cpus, " ms", 2)
    if option == "utf8":
        report("1 MB ANSI on ,utf8 CPU (ms), cat of it converted", cpus, cat_cpus, " ms", 2)


CALLGRIND_LINES = [
    ("1 MB ANSI, plain pty", "{name}", None, False),
    ("1 MB ANSI, console", "{name}", True, False),
    ("1 MB ANSI art, plain pty", "{name}", None, True),
    ("1 MB ANSI art, console", "{name}", True, True),
    ("1 MB ANSI, fd:3", "fd:3", None, False),
    ("1 MB ANSI, fd:3,telnet", "fd:3,telnet", None, False),
    ("1 MB ANSI, pty,utf8", "{name},utf8", None, False),
]


def callgrind_run(args, workdir, board, line, console, show):
    """The door under callgrind, shown the megabyte once or not at all, then
    ended by SIGTERM: its instructions."""
    out = os.path.join(workdir, "callgrind.out")
    wrapper = os.path.join(workdir, "under-callgrind")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec valgrind --tool=callgrind --callgrind-out-file=%s %s\n" %
                (out, args.inkpost))
    os.chmod(wrapper, 0o755)
    door = Door(wrapper, board, console=console, line=line)
    if show:
        door.type(b"d")
        read_until(door.master, DISPLAY_PROMPT, seconds=120)
        door.type(b"1")
        read_until(door.master, END_OF_DISPLAY, seconds=600)
        door.type(b" ")
        read_until(door.master, MENU_PROMPT, seconds=120)
    door.process.terminate()
    door.process.wait()
    door.process.kill = lambda: None
    door.close()
    with open(out) as f:
        for text in f:
            if text.startswith("summary:") or text.startswith("totals:"):
                return int(text.split()[1])
    raise RuntimeError("no callgrind totals")


def figure_instructions(args, workdir):
    for label, line, console, art in CALLGRIND_LINES:
        board = megabyte_board(args, workdir, "callgrind", art)[0]
        shown = callgrind_run(args, workdir, board, line, console, True)
        idle = callgrind_run(args, workdir, board, line, console, False)
        print(f"{label:<28} {(shown - idle) / 1e6:8.2f} M instructions a display", flush=True)


DOORS_AT_ONCE = 50


def figure_display_many(args, workdir):
    """DOORS_AT_ONCE doors showing the megabyte at the same moment: their CPU
    together, in nanoseconds a byte shown, beside as many cats at once."""
    doors = []
    for i in range(DOORS_AT_ONCE):
        board, data, path = megabyte_board(args, workdir, f"many{i}")
        doors.append(Door(args.inkpost, board))
    door_ns, cat_ns, door_ms, cat_ms = [], [], [], []
    total = len(data) * DOORS_AT_ONCE
    try:
        for _ in range(args.runs):
            for d in doors:
                d.type(b"d")
            for d in doors:
                read_until(d.master, DISPLAY_PROMPT)
            costs = [ProcessCost(d.process.pid) for d in doors]
            before = sum(c.sample()[0] for c in costs)
            start = time.monotonic()
            for d in doors:
                d.type(b"1")
            threads = [threading.Thread(target=read_until, args=(d.master, END_OF_DISPLAY, 300))
                       for d in doors]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            door_ms.append((time.monotonic() - start) * 1000)
            door_ns.append((sum(c.sample()[0] for c in costs) - before) / total)
            for d in doors:
                d.type(b" ")
            for d in doors:
                read_until(d.master, MENU_PROMPT)

            results = [None] * DOORS_AT_ONCE
            start = time.monotonic()

            def one(i):
                results[i] = cat_to_reader(path, len(data))

            threads = [threading.Thread(target=one, args=(i,)) for i in range(DOORS_AT_ONCE)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            cat_ms.append((time.monotonic() - start) * 1000)
            cat_ns.append(sum(r[1] for r in results) * 1e6 / total)
    finally:
        for d in doors:
            d.close()
    report(f"{DOORS_AT_ONCE} doors show 1 MB (ms)", door_ms, cat_ms, " ms", 0)
    report(f"{DOORS_AT_ONCE} doors show 1 MB (ns/byte)", door_ns, cat_ns, " ns", 2)


FIRST_LINE_PROMPT = b"  1 => \x1b[0;1;37m"
ECHO_PAIRS = 10


def echo_times(fd, count, keys):
    """Round trips, in microseconds, of each key with the echo it gets back."""
    times = []
    for _ in range(count):
        for key, echo in keys:
            start = time.monotonic()
            os.write(fd, key)
            read_until(fd, echo)
            times.append((time.monotonic() - start) * 1e6)
    return times


def figure_echo(args, workdir, console):
    board = Board(args.setup, workdir, "echo")
    door_us, ref_us = [], []
    for _ in range(args.runs):
        door = Door(args.inkpost, board, console=console)
        try:
            door.type(b"a")
            read_until(door.master, FIRST_LINE_PROMPT)
            # A letter and its erasure, so that the line never fills.
            door_us += echo_times(door.master, ECHO_PAIRS, ((b"x", b"x"), (b"\b", b"\b \b")))
        finally:
            door.close()
        # The reference relays each byte back on the same kind of pty: cat
        # reads the letter and writes it; the pty's own echo is off.
        master, slave, _ = open_pty()
        relay = subprocess.Popen(["cat"], stdin=slave, stdout=slave)
        try:
            ref_us += echo_times(master, ECHO_PAIRS, ((b"x", b"x"), (b"y", b"y")))
        finally:
            relay.kill()
            relay.wait()
            os.close(slave)
            os.close(master)
    label = "key echo" + (", console" if console else "")
    report(label + " (us)", door_us, ref_us, " us", 0)


def figure_startup(args, workdir):
    board = Board(args.setup, workdir, "startup")
    door_ms, ref_ms = [], []
    prompt = os.path.join(workdir, "prompt")
    with open(prompt, "wb") as f:
        f.write(MENU_PROMPT)
    for _ in range(args.runs):
        door = Door(args.inkpost, board)
        door_ms.append(door.menu_seconds * 1000)
        door.close()
        master, slave, name = open_pty()
        start = time.monotonic()
        process = subprocess.Popen(["dd", f"if={prompt}", f"of={name}", "status=none"])
        read_until(master, MENU_PROMPT)
        ref_ms.append((time.monotonic() - start) * 1000)
        process.wait()
        os.close(slave)
        os.close(master)
    report("start-up to the menu (ms)", door_ms, ref_ms, " ms", 2)


def figure_memory(args, workdir):
    board = Board(args.setup, workdir, "memory")
    reference = os.path.join(workdir, "reference")
    source = reference + ".cpp"
    with open(source, "w") as f:
        f.write("#include <iostream>\n#include <string>\n"
                "int main() { std::string s; std::getline(std::cin, s); return 0; }\n")
    subprocess.run(["c++", "-O2", "-o", reference, source], check=True)
    door_kb, ref_kb = [], []
    for _ in range(args.runs):
        door = Door(args.inkpost, board)
        time.sleep(0.2)
        door_kb.append(ProcessCost(door.process.pid).vm_hwm_kb() / 1024)
        door.close()
        master, slave, _ = open_pty()
        process = subprocess.Popen([reference], stdin=slave)
        time.sleep(0.2)
        ref_kb.append(ProcessCost(process.pid).vm_hwm_kb() / 1024)
        process.kill()
        process.wait()
        os.close(slave)
        os.close(master)
    report("VmHWM at the menu (MB)", door_kb, ref_kb, " MB", 2)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("inkpost")
    parser.add_argument("setup")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("figures", nargs="*")
    args = parser.parse_intermixed_args()
    args.inkpost = os.path.abspath(args.inkpost)
    args.setup = os.path.abspath(args.setup)
    figures = args.figures or ["idle", "idle20", "slow", "display", "display-console", "display50",
                               "echo", "echo-console", "startup", "memory"]
    workdir = tempfile.mkdtemp(prefix="inkpost-bench-")
    try:
        for figure in figures:
            if figure == "idle":
                figure_idle(args, workdir, 1)
            elif figure == "idle20":
                figure_idle(args, workdir, 20)
            elif figure == "slow":
                figure_slow(args, workdir)
            elif figure == "display":
                figure_display(args, workdir, console=False)
            elif figure == "display-console":
                figure_display(args, workdir, console=True)
            elif figure == "display-telnet":
                figure_display_filtered(args, workdir, "telnet")
            elif figure == "display-utf8":
                figure_display_filtered(args, workdir, "utf8")
            elif figure == "instructions":
                figure_instructions(args, workdir)
            elif figure == "art":
                figure_display(args, workdir, console=False, art=True)
            elif figure == "art-console":
                figure_display(args, workdir, console=True, art=True)
            elif figure == "display50":
                figure_display_many(args, workdir)
            elif figure == "echo":
                figure_echo(args, workdir, console=False)
            elif figure == "echo-console":
                figure_echo(args, workdir, console=True)
            elif figure == "startup":
                figure_startup(args, workdir)
            elif figure == "memory":
                figure_memory(args, workdir)
            else:
                sys.exit(f"no figure {figure!r}")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
