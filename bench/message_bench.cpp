// QUARV.WP on real files, each figure beside a reference that does the same
// work in the plainest way, in the same run:
//   BM_Add/N            a message added in front of N messages of 20 lines
//   BM_AddReference/N   the new message and the old file written to a working
//                       file in 64 KB blocks, synced and renamed over it
//   BM_Walk/N           the walk a rewrite makes of the whole file
//   BM_List/N           the message list read and its display file written
//   BM_WalkReference/N  the file read in 64 KB blocks, hopping from header to
//                       header
// Run with --benchmark_repetitions=9: min, median and max are reported.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "door/session.h"
#include "news/headline_list.h"
#include "platform/fake/fake_machine.h"
#include "records/conference_record.h"
#include "records/message_reader.h"
#include "records/message_rewrite.h"
#include "support/hand_bytes.h"
#include "support/temp_dir.h"

namespace {

using inkpost::testing::Pad;
using inkpost::testing::TempDir;

constexpr int kLinesPerMessage = 20;
constexpr int kRecordSize = 161;
constexpr int kRecords = 101;
constexpr std::size_t kBlock = 64 * 1024;
constexpr int kHeaderSize = 38;
constexpr int kLengthOffset = 36;

std::string OneText() {
  std::string text;
  for (int i = 0; i < kLinesPerMessage; ++i)
    text += i == 10 ? std::string("\xFF") : Pad("Line " + std::to_string(i) + " of the news", 60);
  return text;
}

std::string MessageFile(int count) {
  const std::string text = OneText();
  std::string file;
  for (int n = 0; n < count; ++n) {
    file += inkpost::testing::HandMessage(0x1E45, 0x68A5, static_cast<std::int16_t>(n % 30000),
                                          "Headline " + std::to_string(n), text);
  }
  return file;
}

// A board of one conference whose message file holds `messages` messages.
struct Board {
  explicit Board(int messages) : file(MessageFile(messages)) {
    std::string cnf(kRecordSize * kRecords, ' ');
    dir.Write("quarv.cnf", cnf);
    dir.Write("NEWS/QUARV.WP", file);
    conference.conferenceName = Pad("Bench News", 25);
    conference.conferenceDir = Pad("C:\\NEWS", 44);
    conference.nextMessageNumber = 30001;
    inkpost::records::StoreConference(machine.files(), 0, conference);
  }
  void Restore() const { dir.Write("NEWS/QUARV.WP", file); }
  std::string path() const { return dir.File("NEWS/QUARV.WP"); }

  TempDir dir;
  std::string file;
  inkpost::platform::FakeMachine machine{dir.path()};
  inkpost::records::ConferenceRecord conference;
};

void MinMedianMax(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
      });
  for (const int messages : {10000, 100000}) b->Arg(messages);
}

void BM_Add(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  const std::vector<std::string> lines(kLinesPerMessage, "A new line of the news");
  for (auto _ : state) {
    state.PauseTiming();
    board.Restore();
    sync();
    state.ResumeTiming();
    std::int16_t number = 0;
    const inkpost::records::MessageStore store{board.machine.files(), board.machine.clock()};
    if (PrependMessage(store, 0, board.conference, "New", lines, number) !=
        inkpost::records::RewriteStatus::kDone)
      state.SkipWithError("the add failed");
  }
}
BENCHMARK(BM_Add)->Apply(MinMedianMax);

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void BM_AddReference(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  const std::string message =
      inkpost::testing::HandMessage(0x1E45, 0x68A5, 1, "New", std::string(1200, 'x'));
  const std::string work = board.dir.File("NEWS/TEST1.WP");
  const std::string directory = board.dir.File("NEWS");
  std::vector<char> block(kBlock);
  for (auto _ : state) {
    state.PauseTiming();
    board.Restore();
    sync();
    state.ResumeTiming();
    const int in = open(board.path().c_str(), O_RDONLY);
    const int out = open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = in >= 0 && out >= 0 && WriteAll(out, message.data(), message.size());
    for (ssize_t n; ok && (n = read(in, block.data(), block.size())) > 0;)
      ok = WriteAll(out, block.data(), static_cast<std::size_t>(n));
    ok = ok && fdatasync(out) == 0;
    close(in);
    close(out);
    ok = ok && rename(work.c_str(), board.path().c_str()) == 0;
    const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    ok = ok && fsync(dir) == 0;
    close(dir);
    if (!ok) state.SkipWithError("the reference failed");
  }
}
BENCHMARK(BM_AddReference)->Apply(MinMedianMax);

void BM_Walk(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    inkpost::records::MessageIndex index;
    inkpost::records::WalkMessageFile(board.machine.files(), "C:\\NEWS\\QUARV.WP", index, 0);
    state.counters["messages"] = static_cast<double>(index.count);
  }
}
BENCHMARK(BM_Walk)->Apply(MinMedianMax);

void BM_List(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  inkpost::door::Session s(board.machine);
  s.door.localMode = true;
  for (auto _ : state) {
    inkpost::news::HeadlineList list;
    inkpost::news::ReadHeadlineList(s, board.conference, list);
    benchmark::DoNotOptimize(list.entries.data());
  }
}
BENCHMARK(BM_List)->Apply(MinMedianMax);

void BM_WalkReference(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  std::vector<char> block(kBlock);
  for (auto _ : state) {
    const int fd = open(board.path().c_str(), O_RDONLY);
    std::int64_t blockStart = 0;
    std::int64_t blockEnd = 0;
    std::int64_t next = 0;
    long messages = 0;
    char header[kHeaderSize];
    for (;;) {
      // The header, from the block or from the next one when it straddles.
      std::size_t have = 0;
      while (have < sizeof header) {
        if (next + static_cast<std::int64_t>(have) >= blockEnd) {
          blockStart = next + static_cast<std::int64_t>(have);
          const ssize_t n = pread(fd, block.data(), block.size(), blockStart);
          if (n <= 0) break;
          blockEnd = blockStart + n;
        }
        const auto at =
            static_cast<std::size_t>(next + static_cast<std::int64_t>(have) - blockStart);
        const std::size_t n = std::min(sizeof header - have, block.size() - at);
        const std::size_t avail =
            std::min<std::size_t>(n, static_cast<std::size_t>(blockEnd - blockStart) - at);
        std::memcpy(header + have, block.data() + at, avail);
        have += avail;
      }
      if (have < sizeof header) break;
      const auto length =
          static_cast<std::int16_t>(static_cast<std::uint8_t>(header[kLengthOffset]) |
                                    static_cast<std::uint8_t>(header[kLengthOffset + 1]) << 8);
      next += kHeaderSize + length;
      ++messages;
    }
    close(fd);
    state.counters["messages"] = static_cast<double>(messages);
  }
}
BENCHMARK(BM_WalkReference)->Apply(MinMedianMax);

}  // namespace

BENCHMARK_MAIN();
