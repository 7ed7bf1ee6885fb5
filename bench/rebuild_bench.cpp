// A bulletin rebuild on the fake machine (real files in a scratch
// directory): messages of 20 lines in every layout, 100 to 10,000 messages.
// The time must grow linearly with the number of messages.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "builder/rebuild.h"
#include "door/session.h"
#include "platform/fake/fake_machine.h"
#include "records/conference_record.h"
#include "support/hand_bytes.h"
#include "support/temp_dir.h"

namespace {

using inkpost::testing::Pad;
using inkpost::testing::TempDir;

constexpr int kLinesPerMessage = 20;
constexpr int kRecordSize = 161;
constexpr int kBoardRecord = 101;

std::string MessageFile(int count) {
  std::string text;
  for (int i = 0; i < kLinesPerMessage; ++i)
    text += i == 10 ? std::string("\xFF") : Pad("Line " + std::to_string(i) + " of the news", 60);
  std::string file;
  for (int n = 0; n < count; ++n) {
    file += inkpost::testing::HandMessage(0x1E45, 0x68A5, static_cast<std::int16_t>(n),
                                          "Headline " + std::to_string(n), text);
  }
  return file;
}

inkpost::records::ConferenceRecord Conference(std::int16_t outputStyle) {
  inkpost::records::ConferenceRecord c;
  c.conferenceName = Pad("Bench News", 25);
  c.conferenceDir = Pad("C:\\NEWS", 44);
  c.ansiBulletinFile = Pad("NEWS.ANS", 12);
  c.asciiBulletinFile = Pad("NEWS.ASC", 12);
  c.ansiNoticeFile = Pad("FLASH.ANS", 12);
  c.asciiNoticeFile = Pad("FLASH.TXT", 12);
  c.noticeWidth = 60;
  c.sysopName = Pad("Ada Marsh", 20);
  c.outputStyle = outputStyle;
  c.colorBbsName = 31;
  c.colorHeader = 14;
  c.colorHeadline = 12;
  c.colorBorder = 3;
  c.colorLine1 = 10;
  c.colorLine2 = 11;
  c.trailerChar = 12;
  return c;
}

// Arguments: outputStyle, number of messages.
void BM_Rebuild(benchmark::State& state) {
  const auto style = static_cast<std::int16_t>(state.range(0));
  const int messages = static_cast<int>(state.range(1));
  TempDir dir;
  std::string cnf(kRecordSize * kBoardRecord, ' ');
  cnf.replace(kRecordSize * (kBoardRecord - 1), 30, Pad("Harbour Lights BBS", 30));
  dir.Write("quarv.cnf", cnf);
  dir.Write("NEWS/QUARV.WP", MessageFile(messages));
  inkpost::platform::FakeMachine machine(dir.path());
  inkpost::door::Session s(machine);
  s.door.localMode = true;
  const auto conference = Conference(style);
  for (auto _ : state) {
    inkpost::builder::RebuildBulletins(s, conference);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * messages);
  state.SetComplexityN(messages);
  state.counters["bulletin_bytes"] =
      static_cast<double>(std::filesystem::file_size(dir.File("NEWS/NEWS.ASC")) +
                          std::filesystem::file_size(dir.File("NEWS/NEWS.ANS")));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int style : {1, 2, 3, 4})
    for (const int messages : {100, 1000, 10000}) b->Args({style, messages});
  b->ArgNames({"style", "messages"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Rebuild)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
