#include "builder/rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "platform/linux/dos_files.h"
#include "support/builder_fixture.h"
#include "support/builder_full_disk.h"
#include "support/file_size_limit.h"

namespace inkpost::testing {
namespace {

const std::string kWhite = "\x1b[0;1;37m";

std::string ProgressLine(int number) {
  return std::string(kCrLf) + "     # " + std::to_string(number) + " Building..";
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Text lines per block of a Plain ASCII bulletin (six lines of its own).
std::vector<int> PlainTextLines(const std::string& file) {
  std::vector<int> counts;
  std::size_t start = 0;
  for (std::size_t end = file.find('\f'); end != std::string::npos; end = file.find('\f', start)) {
    counts.push_back(Count(file.substr(start, end - start), kCrLf) - 6);
    start = end + 1;
  }
  return counts;
}

// A disk where nothing can be deleted.
class NoDeleteFiles : public FullDiskFiles {
 public:
  using FullDiskFiles::FullDiskFiles;
  platform::DosError Delete(std::string_view) override { return platform::DosError::kAccessDenied; }
};

// Counts the opens and creates of each name.
class CountingFiles : public ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  platform::DosError Open(std::string_view name, platform::Access access, platform::Share share,
                          std::unique_ptr<platform::File>& out) override {
    ++opens[std::string(name)];
    return ForwardingFiles::Open(name, access, share, out);
  }
  platform::DosError Create(std::string_view name, std::unique_ptr<platform::File>& out) override {
    ++opens[std::string(name)];
    return ForwardingFiles::Create(name, out);
  }
  std::map<std::string, int> opens;
};

class RebuildTest : public BuilderTest {
 protected:
  void Connect(bool graphics) {
    ConnectCaller();
    s.door.graphicsMode = graphics;
    sent().clear();
  }
  void OldOutputFiles() {
    for (const char* name : {"NEWS/NEWS.ASC", "NEWS/NEWS.ANS", "NEWS/FLASH.TXT", "NEWS/FLASH.ANS"})
      dir.Write(name, "an earlier rebuild");
  }
};

TEST_F(RebuildTest, CallerSeesAProgressLinePerMessageAndOneMore) {
  for (const bool graphics : {true, false}) {
    Connect(graphics);
    WriteMessages(ThreeMessages());
    Rebuild();
    // Plain layout and two notice files: four passes of one ">" per line.
    const std::string colour = graphics ? kWhite : "";
    const std::string expected = colour + ProgressLine(1) + "   Built" + colour + ProgressLine(2) +
                                 Rep(12, '>') + "   Built" + colour + ProgressLine(3) +
                                 Rep(4 * 99, '>') + "   Built" + colour + ProgressLine(4);
    EXPECT_EQ(sent(), expected) << graphics;
  }
  EXPECT_EQ(Row(s.machine.video().cursorRow()), "     # 4 Building..");
}

TEST_F(RebuildTest, MarksPerTextLineByLayout) {
  const struct {
    std::int16_t outputStyle;
    int marks;  // for three text lines, without notice files
  } kCases[] = {{0, 0}, {1, 6}, {2, 12}, {3, 6}, {4, 6}, {5, 0}};
  conference.noticeWidth = 0;
  WriteMessages({ThreeMessages()[1]});
  Connect(false);
  for (const auto& c : kCases) {
    conference.outputStyle = c.outputStyle;
    sent().clear();
    Rebuild();
    EXPECT_EQ(sent(), ProgressLine(1) + Rep(c.marks, '>') + "   Built" + ProgressLine(2))
        << c.outputStyle;
  }
}

TEST_F(RebuildTest, EmptyOrMissingMessageFileLeavesNoOutput) {
  for (const bool missing : {false, true}) {
    OldOutputFiles();
    if (!missing) WriteMessageFile("");
    Connect(false);
    Rebuild();
    EXPECT_EQ(sent(), ProgressLine(1));
    for (const char* name : {"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"})
      EXPECT_FALSE(OutputExists(name)) << name;
    EXPECT_TRUE(OutputExists("QUARV.WP"));
    EXPECT_EQ(Output("QUARV.WP"), "");
  }
}

TEST_F(RebuildTest, StyleWithoutLayoutDeletesBulletinsKeepsNotices) {
  WriteMessages(ThreeMessages());
  for (const std::int16_t style : {0, 5, -1}) {
    OldOutputFiles();
    conference.outputStyle = style;
    Rebuild();
    EXPECT_FALSE(OutputExists("NEWS.ASC")) << style;
    EXPECT_FALSE(OutputExists("NEWS.ANS")) << style;
    EXPECT_EQ(Count(Output("FLASH.TXT"), "NEWS FLASH"), 3) << style;
    EXPECT_EQ(Count(Output("FLASH.ANS"), "NEWS FLASH"), 3) << style;
  }
}

TEST_F(RebuildTest, LeavesTheRecordAndTheMessageFileAlone) {
  conference.outputStyle = 2;
  const auto messages = ThreeMessages();
  WriteMessages(messages);
  const std::string messageFile = Output("QUARV.WP");
  const std::string cnf = dir.Read("quarv.cnf");
  const records::ConferenceRecord before = conference;
  Rebuild();
  EXPECT_EQ(conference, before);
  EXPECT_EQ(Output("QUARV.WP"), messageFile);
  EXPECT_EQ(dir.Read("quarv.cnf"), cnf);
}

TEST_F(RebuildTest, TextIsCutAt99LinesAnd5940Bytes) {
  std::string full, partial;
  for (int i = 0; i < 100; ++i) full += Pad("Full line " + std::to_string(i), 60);
  WriteMessages({
      MakeMessage(1990, 1, 1, 0, 0, 0, 1, "Too long", full),            // 6000 bytes: 99 lines
      MakeMessage(1990, 1, 1, 0, 0, 0, 2, "Short", Rep(59, 'x')),       // no whole line
      MakeMessage(1990, 1, 1, 0, 0, 0, 3, "Part", Rep(130, 'y')),       // two lines, 10 dropped
      MakeMessage(1990, 1, 1, 0, 0, 0, 4, "Blanks", Rep(150, '\xFF')),  // 150 lines: 99
  });
  Rebuild();
  const std::string ascii = Output("NEWS.ASC");
  EXPECT_EQ(PlainTextLines(ascii), (std::vector<int>{99, 0, 2, 99}));
  EXPECT_EQ(Count(ascii, "Full line 98 "), 1);
  EXPECT_EQ(Count(ascii, "Full line 99 "), 0);
  EXPECT_EQ(Count(ascii, std::string(1, '\xFF')), 0);
  EXPECT_EQ(Count(ascii, Rep(60, 'y')), 2);
  EXPECT_EQ(Count(ascii, "y"), 120);
}

TEST_F(RebuildTest, DamagedMessageFileIsBuiltAsFarAsItReads) {
  const HandMadeMessage a = ThreeMessages()[1];  // three lines in 121 bytes of text
  const HandMadeMessage b = ThreeMessages()[0];
  std::string negative = b.bytes;
  negative[36] = '\xFB';  // text length -5
  negative[37] = '\xFF';
  const struct {
    std::string name;
    std::string file;
    std::vector<int> textLines;
    int lastProgress;
  } kCases[] = {
      {"header cut short", a.bytes + b.bytes.substr(0, 20), {3}, 2},
      {"one byte after the last", a.bytes + "x", {3}, 2},
      {"text cut after the blank line", a.bytes.substr(0, 38 + 61), {2}, 2},
      {"text cut inside a line", a.bytes.substr(0, 38 + 90), {2}, 2},
      {"negative text length", negative + a.bytes, {0}, 2},
  };
  Connect(false);
  for (const auto& c : kCases) {
    WriteMessageFile(c.file);
    sent().clear();
    Rebuild();
    EXPECT_EQ(PlainTextLines(Output("NEWS.ASC")), c.textLines) << c.name;
    EXPECT_TRUE(sent().ends_with(ProgressLine(c.lastProgress))) << c.name;
  }
}

TEST_F(RebuildTest, RandomBytesAreBuiltWithoutHarm) {
  std::mt19937 random(1994);
  Connect(false);
  for (int round = 0; round < 60; ++round) {
    std::string bytes(random() % 4000, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    WriteMessageFile(bytes);
    conference.outputStyle = static_cast<std::int16_t>(round % 6);
    conference.noticeWidth = round % 3 == 0 ? 40 : 60;
    sent().clear();
    Rebuild();
    EXPECT_TRUE(sent().ends_with(" Building..")) << round;
    EXPECT_EQ(Output("FLASH.TXT").find('\xFF'), std::string::npos) << round;
  }
}

TEST_F(RebuildTest, MessageFileBeyond32767BytesIsWalkedToTheEnd) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += Pad("Twenty lines of text " + std::to_string(i), 60);
  std::vector<HandMadeMessage> messages;
  for (int i = 1; i <= 30; ++i)
    messages.push_back(MakeMessage(1995, 5, 5, 5, 5, 6, static_cast<std::int16_t>(i), "Big", text));
  WriteMessages(messages);
  ASSERT_GT(Output("QUARV.WP").size(), 32767u);
  Rebuild();
  EXPECT_EQ(PlainTextLines(Output("NEWS.ASC")), std::vector<int>(30, 20));
}

// 38 zero bytes read as an empty message: a zero-filled file builds no more
// than the newest 2,000 of them, however long it is.
TEST_F(RebuildTest, ZeroFilledMessageFileBuildsABoundedBulletin) {
  Connect(false);
  dir.Write("NEWS/QUARV.WP", std::string(2100 * 38, '\0'));
  Rebuild();
  EXPECT_EQ(Count(sent(), "Building"), 2001);
  EXPECT_EQ(Count(sent(), "Built"), 2000);
}

TEST_F(RebuildTest, OldBlocksNeverSurviveAFailedDelete) {
  machine.SetFiles(std::make_unique<NoDeleteFiles>(Disk(), "", 0));
  OldOutputFiles();
  WriteMessages({ThreeMessages()[0]});
  Rebuild();
  for (const char* name : {"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"})
    EXPECT_EQ(Output(name).find("an earlier rebuild"), std::string::npos) << name;
  EXPECT_TRUE(Output("NEWS.ASC").starts_with(Rep(60, '-')));
}

TEST_F(RebuildTest, ByteOfABlankLineNeverReachesAFile) {
  WriteMessages({MakeMessage(1990, 1, 1, 0, 0, 0, 1, "Bad\xFF byte", "\xFF")});
  for (const std::int16_t style : {1, 2, 3, 4}) {
    conference.outputStyle = style;
    Rebuild();
    for (const char* name : {"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"})
      EXPECT_EQ(Output(name).find('\xFF'), std::string::npos) << style << name;
    EXPECT_NE(Output("FLASH.TXT").find("Subject: Bad  byte"), std::string::npos) << style;
  }
}

TEST_F(RebuildTest, UnusableFileNameStopsBeforeAnythingIsDeleted) {
  const std::string invalid = "is not a valid file name";
  // Deleting these would lose the messages or break another node's rewrite.
  const std::string reserved = "is a file of the news messages";
  const struct {
    std::string records::ConferenceRecord::*field;
    std::string name;
    const std::string& reason;
  } kCases[] = {
      {&records::ConferenceRecord::asciiBulletinFile, "NEWS?.ASC", invalid},
      {&records::ConferenceRecord::ansiBulletinFile, "..\\QUARV.CNF", invalid},
      {&records::ConferenceRecord::asciiNoticeFile, "MY NEWS.TXT", invalid},
      {&records::ConferenceRecord::ansiNoticeFile, "TOOLONGNAM.A", invalid},
      {&records::ConferenceRecord::ansiBulletinFile, "", invalid},
      {&records::ConferenceRecord::asciiBulletinFile, "QUARV.WP", reserved},
      {&records::ConferenceRecord::ansiNoticeFile, "quarv.wp", reserved},
      {&records::ConferenceRecord::asciiNoticeFile, "Test.WP", reserved},
      {&records::ConferenceRecord::ansiBulletinFile, "TEST1.WP", reserved},
      {&records::ConferenceRecord::asciiNoticeFile, "QUARV.LCK", reserved},
      {&records::ConferenceRecord::ansiNoticeFile, "REBUILD.LCK", reserved},
      {&records::ConferenceRecord::asciiBulletinFile, "rebuild2.tmp", reserved},
      {&records::ConferenceRecord::asciiNoticeFile, "TESTKEPT.001", reserved},
  };
  WriteMessages(ThreeMessages());
  const std::string messageFile = Output("QUARV.WP");
  Connect(false);
  for (const auto& c : kCases) {
    OldOutputFiles();
    dir.Write("NEWS/TEST.WP", "a working file");
    records::ConferenceRecord bad = conference;
    bad.*c.field = Pad(c.name, 12);
    machine.PressKeys("x");
    sent().clear();
    builder::RebuildBulletins(s, bad);
    EXPECT_TRUE(sent().starts_with(std::string(kCrLf) + "     Nothing rebuilt: \"" + c.name +
                                   "\" " + c.reason + "\r\n"))
        << c.name;
    EXPECT_EQ(Count(sent(), "Building"), 0);
    EXPECT_EQ(Output("NEWS.ASC"), "an earlier rebuild") << c.name;
    EXPECT_EQ(Output("FLASH.ANS"), "an earlier rebuild") << c.name;
    EXPECT_EQ(Output("QUARV.WP"), messageFile) << c.name;
    EXPECT_EQ(Output("TEST.WP"), "a working file") << c.name;
  }
}

TEST_F(RebuildTest, MissingConferenceDirectoryIsReportedOnce) {
  conference.conferenceDir = Pad("C:\\GONE", 44);
  Connect(false);
  machine.PressKeys("x");
  Rebuild();
  EXPECT_TRUE(
      sent().starts_with(std::string(kCrLf) +
                         "     Nothing rebuilt: cannot lock C:\\GONE\\REBUILD.LCK (path not found)"
                         "\r\nPress [Any Key] To Continue "));
  EXPECT_EQ(Count(sent(), "rebuilt"), 1);
  EXPECT_FALSE(dir.Exists("GONE"));
}

TEST_F(RebuildTest, EachOutputIsOpenedOnceForTheWholeRebuild) {
  auto counting = std::make_unique<CountingFiles>(Disk());
  CountingFiles& files = *counting;
  machine.SetFiles(std::move(counting));
  WriteMessages(ThreeMessages());
  for (int round = 1; round <= 2; ++round) {
    files.opens.clear();
    Rebuild();
    for (const char* name : {"REBUILD1.TMP", "REBUILD2.TMP", "REBUILD3.TMP", "REBUILD4.TMP"})
      EXPECT_EQ(files.opens["C:\\NEWS\\" + std::string(name)], 1) << name << round;
    EXPECT_EQ(PlainTextLines(Output("NEWS.ASC")), (std::vector<int>{0, 3, 99})) << round;
    EXPECT_EQ(Count(Output("FLASH.ANS"), "NEWS FLASH"), 3) << round;
  }
}

TEST_F(RebuildTest, FullDiskLeavesTheOldFiles) {
  // The third write of the ANSI bulletin's working file fails halfway.
  machine.SetFiles(std::make_unique<FullDiskFiles>(Disk(), "REBUILD2.TMP", 3));
  OldOutputFiles();
  WriteMessages(ThreeMessages());
  Connect(false);
  machine.PressKeys("x");
  Rebuild();
  EXPECT_NE(
      sent().find(ProgressLine(3) + Rep(99, '>') + Rep(99, '>') + kCrLf +
                  "     Rebuild stopped: cannot write C:\\NEWS\\REBUILD2.TMP (disk full)\r\n"),
      std::string::npos);
  EXPECT_EQ(Count(sent(), "Building"), 3);
  for (const char* name : {"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"})
    EXPECT_EQ(Output(name), "an earlier rebuild") << name;
  for (const char* name : {"REBUILD1.TMP", "REBUILD2.TMP", "REBUILD3.TMP", "REBUILD4.TMP"})
    EXPECT_FALSE(OutputExists(name)) << name;
}

// A disk that fills up for real: the blocks reach it in large writes, and
// the rebuild stops at the first that fails, during the rebuild or when the
// last are handed over at its end.
TEST_F(RebuildTest, ADiskThatFillsUpLeavesTheOldFiles) {
  const struct {
    int messages;  // of 99 lines: about 6.4 KB a block
    std::size_t limit;
    bool stopsEarly;
  } kCases[] = {{40, 100 * 1024, true}, {5, 10 * 1024, false}};
  for (const auto& c : kCases) {
    OldOutputFiles();
    WriteMessages(std::vector<HandMadeMessage>(c.messages, ThreeMessages()[2]));
    Connect(false);
    machine.PressKeys("x");
    {
      FileSizeLimit limit(c.limit);
      Rebuild();
    }
    EXPECT_EQ(Count(sent(), "Rebuild stopped: cannot write C:\\NEWS\\"), 1) << c.messages;
    EXPECT_EQ(Count(sent(), "Building") < c.messages + 1, c.stopsEarly) << c.messages;
    for (const char* name : {"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"})
      EXPECT_EQ(Output(name), "an earlier rebuild") << name << c.messages;
    for (const char* name : {"REBUILD1.TMP", "REBUILD2.TMP", "REBUILD3.TMP", "REBUILD4.TMP"})
      EXPECT_FALSE(OutputExists(name)) << name << c.messages;
  }
}

}  // namespace
}  // namespace inkpost::testing
