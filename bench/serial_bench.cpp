// The caller's line end to end on a pty: the serial driver, the emulated
// UART and the pty endpoint of the Linux machine.
//   BM_EchoLatency     one typed byte until its echo is back (median is what counts)
//   BM_SendMegabyte    1 MB through SerialSend until the caller has read it all
//   BM_CatMegabyte     the same megabyte written by cat(1) to a pty, for scale
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "door/serial.h"
#include "door/session.h"
#include "platform/linux/linux_machine.h"

extern char** environ;

namespace {

using inkpost::door::Session;
using inkpost::platform::LinuxMachine;

constexpr std::size_t kMegabyte = 1 << 20;
constexpr int kIdleSliceMs = 50;
constexpr char kStopByte = 0x04;

struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    slave = ptsname(master);
  }
  ~Pty() { close(master); }
  int master;
  std::string slave;
};

// The door's side: a Linux machine whose COM1 is the pty, port opened.
struct Door {
  explicit Door(const std::string& device) {
    setenv("INKPOST_COM1", device.c_str(), 1);
    setenv("INKPOST_CONSOLE", "none", 1);
    machine = std::make_unique<LinuxMachine>();
    session = std::make_unique<Session>(*machine);
    if (inkpost::door::SerialOpen(*session, 0, 38400, 0, 0) != 0 ||
        inkpost::door::SerialSetLine(*session, 0, 8) != 0) {
      std::fprintf(stderr, "cannot open the port on %s\n", device.c_str());
      std::abort();
    }
  }
  ~Door() { inkpost::door::SerialClose(*session); }
  std::unique_ptr<LinuxMachine> machine;
  std::unique_ptr<Session> session;
};

void ReadExactly(int fd, std::size_t count) {
  static char buf[65536];
  std::size_t got = 0;
  pollfd p{fd, POLLIN, 0};
  while (got < count) {
    if (poll(&p, 1, 5000) <= 0) std::abort();
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) std::abort();
    got += static_cast<std::size_t>(n);
  }
}

void BM_EchoLatency(benchmark::State& state) {
  Pty pty;
  std::atomic<bool> ready{false};
  std::thread doorThread([&] {
    Door door(pty.slave);
    Session& s = *door.session;
    ready = true;
    for (;;) {
      door.machine->Idle(kIdleSliceMs);
      while (!inkpost::door::SerialRxEmpty(s)) {
        const int b = inkpost::door::SerialReadByte(s);
        if (b == kStopByte) return;
        inkpost::door::SerialSendByte(s, b);
      }
    }
  });
  while (!ready) std::this_thread::yield();
  for (auto _ : state) {
    const char c = 'k';
    if (write(pty.master, &c, 1) != 1) std::abort();
    ReadExactly(pty.master, 1);
  }
  const char stop = kStopByte;
  if (write(pty.master, &stop, 1) != 1) std::abort();
  doorThread.join();
}
BENCHMARK(BM_EchoLatency)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
      return *std::max_element(v.begin(), v.end());
    });

void BM_SendMegabyte(benchmark::State& state) {
  Pty pty;
  Door door(pty.slave);
  const std::string text(kMegabyte, 'x');
  for (auto _ : state) {
    std::atomic<bool> done{false};
    std::thread reader([&] {
      ReadExactly(pty.master, kMegabyte);
      done = true;
    });
    inkpost::door::SerialSend(*door.session, text);
    // The door's next wait for input lets the rest of the queue out.
    while (!done) door.machine->Idle(1);
    reader.join();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMegabyte));
}
BENCHMARK(BM_SendMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatMegabyte(benchmark::State& state) {
  Pty pty;
  const int slave = open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
  termios t{};
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);
  char path[] = "/tmp/serial_bench_XXXXXX";
  const int file = mkstemp(path);
  const std::string text(kMegabyte, 'x');
  if (write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
  close(file);
  for (auto _ : state) {
    std::thread reader([&] { ReadExactly(pty.master, kMegabyte); });
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
    char cat[] = "cat";
    char* argv[] = {cat, path, nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    reader.join();
    waitpid(pid, nullptr, 0);
  }
  unlink(path);
  close(slave);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMegabyte));
}
BENCHMARK(BM_CatMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
