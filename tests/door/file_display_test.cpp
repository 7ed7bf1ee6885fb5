#include "door/file_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "door/output.h"
#include "door/serial.h"
#include "door/status_line.h"
#include "door/timekeeping.h"
#include "platform/keyboard.h"
#include "support/door_session_fixture.h"
#include "support/forwarding_files.h"

namespace inkpost::terminal {
namespace {

using namespace std::string_literals;

std::string Erase(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "\b \b";
  return text;
}

const std::string kMore = "MORE - [Y]es, [N]o, [C]ontinous, [R]edisplay " + Erase(45);
const std::string kAnyKey = "Press [Any Key] To Continue " + Erase(28);
const std::string kYellow = "\x1b[0;1;33m";

// Numbered lines "1\r\n" to "n\r\n" from first to last.
std::string Lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += std::to_string(i) + "\r\n";
  return text;
}

// Files that records the size of every read and the sharing mode of every open.
class RecordingFiles : public testing::ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;

  platform::DosError Open(std::string_view name, platform::Access access, platform::Share share,
                          std::unique_ptr<platform::File>& out) override {
    shares.push_back(share);
    std::unique_ptr<platform::File> inner;
    const platform::DosError rc = ForwardingFiles::Open(name, access, share, inner);
    if (!rc) out = std::make_unique<RecordingFile>(std::move(inner), reads);
    return rc;
  }

  std::vector<std::size_t> reads;
  std::vector<platform::Share> shares;

 private:
  class RecordingFile : public testing::ForwardingFile {
   public:
    RecordingFile(std::unique_ptr<platform::File> inner, std::vector<std::size_t>& reads)
        : ForwardingFile(std::move(inner)), reads_(reads) {}
    platform::DosError Read(void* buffer, std::size_t size, std::size_t& got) override {
      const platform::DosError rc = inner().Read(buffer, size, got);
      reads_.push_back(got);
      return rc;
    }

   private:
    std::vector<std::size_t>& reads_;
  };
};

// Each test runs on a modem line, where a display sends and looks line by
// line, and on a pty or socket, where it sends the lines before the page's
// end at once: what the caller gets and the sysop sees is the same.
class FileDisplayTest : public testing::DoorSessionTest,
                        public ::testing::WithParamInterface<bool> {
 protected:
  FileDisplayTest() {
    s.door.doorBbsName = "Test BBS";
    s.door.timeLimit = 60;
    s.door.callStart = door::MonotonicSeconds(s);
    s.door.pageLength = 23;
    machine.line_.modemInputsLive = GetParam();
    ConnectCaller();
  }

  // Shows the file; gives what the caller received.
  std::string Show(const std::string& contents) {
    dir.Write("NEWS", contents);
    ShowTextFile(s, "NEWS");
    return sent();
  }

  // Replaces the machine's files with a recording wrapper around them.
  RecordingFiles& Record() {
    auto disk = std::make_unique<platform::DosFiles>();
    disk->SetDriveRoot(2, dir.path());
    disk->SetHostCurrentDirectory(dir.path());
    disk->SelectDrive(2);
    auto wrapper = std::make_unique<RecordingFiles>(std::move(disk));
    RecordingFiles& recording = *wrapper;
    machine.SetFiles(std::move(wrapper));
    return recording;
  }

  void ExpectFlagsReset() {
    EXPECT_FALSE(s.page.pauseEnabled);
    EXPECT_FALSE(s.page.stopRequested);
    EXPECT_FALSE(s.page.redisplayRequested);
    EXPECT_EQ(s.page.promptKind, PromptKind::kNone);
    EXPECT_TRUE(machine.video().cursorVisible());
  }
};

TEST_P(FileDisplayTest, GraphicsCallersGetTheGTwinWhenItExists) {
  const struct {
    bool graphics;
    bool twin;
    std::string expected;
  } kCases[] = {
      {true, true, "\r\n" + kYellow + "ansi\r\n\r\n"},
      {true, false, "\r\n" + kYellow + "plain\r\n\r\n"},
      {false, true, "\r\nplain\r\n\r\n"},
  };
  for (const auto& c : kCases) {
    sent().clear();
    s.door.graphicsMode = c.graphics;
    dir.Write("NEWSG", "ansi\r\n");
    if (!c.twin) std::remove(dir.File("NEWSG").c_str());
    EXPECT_EQ(Show("plain\r\n"), c.expected) << c.graphics << c.twin;
  }
}

TEST_P(FileDisplayTest, EmptyFileGivesTheTwoLineEndsAndAMissingOneNothing) {
  EXPECT_EQ(Show(""), "\r\n\r\n");
  ExpectFlagsReset();
  sent().clear();
  machine.video().ShowCursor(false);
  const std::string before = Screen();
  ShowTextFile(s, "ABSENT");
  EXPECT_EQ(sent(), "");
  EXPECT_EQ(Screen(), before);
  EXPECT_FALSE(machine.video().cursorVisible());
}

TEST_P(FileDisplayTest, BraceSwitchesPagingOffAndIsSentAsByteZero) {
  s.door.pageLength = 2;
  EXPECT_EQ(Show("{" + Lines(1, 9)), "\r\n\0"s + Lines(1, 9) + "\r\n");
  EXPECT_EQ(Row(1), "\0"s + "1");
  ExpectFlagsReset();
}

TEST_P(FileDisplayTest, AtSignPromptsPressAnyKeyAndCtrlXDoesNotStop) {
  s.door.pageLength = 2;
  // Both answers wait from the start: Ctrl-X is not taken as a stop key.
  CallerTypes("\x18\x18");
  EXPECT_EQ(Show("@" + Lines(1, 5)),
            "\r\n\0"s + Lines(1, 2) + kAnyKey + Lines(3, 4) + kAnyKey + Lines(5, 5) + "\r\n");
  ExpectFlagsReset();
}

TEST_P(FileDisplayTest, StopKeysEndTheDisplayAfterThePiece) {
  const struct {
    std::string callerTypes;
    std::uint16_t localKey;
    std::string expected;
  } kCases[] = {
      {"\x18", 0, "\r\n1\r\n\r\n\r\n"},
      {"\x0b", 0, "\r\n1\r\n\r\n\r\n"},
      {"", platform::KeyWord(0x25, 11), "\r\n1\r\n\r\n\r\n"},
      // The caller's byte counts over a local key waiting at the same time.
      {"z", platform::KeyWord(0x2d, 24), "\r\n" + Lines(1, 3) + "\r\n"},
      {"\x18", 'z', "\r\n1\r\n\r\n\r\n"},
      // Any other key is taken and dropped.
      {"z", 0, "\r\n" + Lines(1, 3) + "\r\n"},
  };
  for (const auto& c : kCases) {
    sent().clear();
    CallerTypes(c.callerTypes);
    if (c.localKey != 0) machine.keyboard_.keys.push_back(c.localKey);
    EXPECT_EQ(Show(Lines(1, 3)), c.expected) << c.callerTypes;
    EXPECT_TRUE(machine.keyboard_.keys.empty());
    EXPECT_EQ(door::SerialRxEmpty(s), 1);
    ExpectFlagsReset();
  }
}

TEST_P(FileDisplayTest, StopKeyTypedDuringTheSendEndsTheDisplayAtTheEndOfThatLine) {
  // 300 lines of 40 bytes without paging: the port looks at the line every
  // 512 bytes or so, within lines and at their starts.
  std::string file = "{";
  for (int i = 1; i <= 300; ++i) {
    std::string line = std::to_string(i);
    line.resize(38, '-');
    file += line + "\r\n";
  }
  for (const int look : {1, 2, 3, 7, 20}) {
    sent().clear();
    int looks = 0;
    std::size_t typedAt = std::string::npos;
    machine.line_.onReceive = [&](platform::FakeLine& line) {
      if (++looks != look) return;
      line.incoming += "\x0b";
      typedAt = line.sent.size();
    };
    const std::string got = Show(file);
    machine.line_.onReceive = nullptr;
    ASSERT_NE(typedAt, std::string::npos) << look;
    // The line being sent when the key came is finished; then the stop's
    // line end and the display's last. A key that came between two lines
    // may count for either.
    ASSERT_GE(got.size(), typedAt + 4) << look;
    const std::size_t stop = got.size() - 4;
    EXPECT_EQ(got.substr(stop), "\r\n\r\n") << look;
    EXPECT_TRUE(stop == got.find('\n', typedAt - 1) + 1 || stop == got.find('\n', typedAt) + 1)
        << look << ": key at byte " << typedAt << ", stopped at " << stop;
    EXPECT_EQ(got.substr(0, stop), ("\r\n\0"s + file.substr(1)).substr(0, stop)) << look;
    ExpectFlagsReset();
  }
}

// A caller who reads slowly and presses Ctrl-K: the line that waits for him
// is cut where he typed, and what the line still queues is dropped.
TEST_P(FileDisplayTest, StopKeyWhileALineWaitsCutsItThereAndDropsTheQueue) {
  std::string file = "{";
  for (int i = 1; i <= 200; ++i) file += "\x1b[1;33mLine " + std::to_string(i) + " of the news\r\n";
  std::size_t typedAt = std::string::npos;
  int looks = 0;
  machine.line_.onReceive = [&](platform::FakeLine& line) {
    if (++looks != 3) return;
    line.incoming += "\x0b";
    line.full = true;  // the caller takes nothing more for now
    typedAt = line.sent.size();
  };
  const std::string got = Show(file);
  machine.line_.onReceive = nullptr;
  ASSERT_NE(typedAt, std::string::npos);
  EXPECT_EQ(machine.line_.outputDrops, 1);
  // Nothing after the key, not even the rest of its line; then the stop's
  // line end and the display's last.
  EXPECT_EQ(got, ("\r\n\0"s + file.substr(1)).substr(0, typedAt) + "\r\n\r\n");
  ExpectFlagsReset();
}

TEST_P(FileDisplayTest, ScreenClearInTheFirstPieceClearsOnlyTheLocalWindow) {
  LocalWrite(s, "old text\r\n");
  EXPECT_EQ(Show("\x1b[2JTitle\r\nBody\r\n"), "\r\n\x1b[2JTitle\r\nBody\r\n\r\n");
  EXPECT_EQ(Row(0), "\0\0\0\0Title"s);
  EXPECT_EQ(Row(1), "Body");
  EXPECT_EQ(Row(2), "");
}

TEST_P(FileDisplayTest, ScreenClearInALaterLineGoesToBothScreensUnchanged) {
  EXPECT_EQ(Show("Head\r\n\x1b[2JBody\r\n"), "\r\nHead\r\n\x1b[2JBody\r\n\r\n");
  EXPECT_EQ(Row(0), "Body");
  EXPECT_EQ(Row(1), "");
}

TEST_P(FileDisplayTest, FileIsReadInBlocksOf1024Bytes) {
  const struct {
    std::size_t size;
    std::vector<std::size_t> reads;
  } kCases[] = {
      {1024, {1024}},
      {1025, {1024, 1}},
      {2048, {1024, 1024}},
  };
  RecordingFiles& files = Record();
  for (const auto& c : kCases) {
    sent().clear();
    files.reads.clear();
    const std::string text(c.size, 'x');
    EXPECT_EQ(Show(text), "\r\n" + text + "\r\n") << c.size;
    EXPECT_EQ(files.reads, c.reads) << c.size;
  }
}

TEST_P(FileDisplayTest, OnlyLineFeedsCountAsLinesAcrossBlockEnds) {
  s.door.pageLength = 2;
  const struct {
    std::string file;
    const char* what;
  } kCases[] = {
      // The line feed is byte 1023, the last of the first block.
      {std::string(1022, 'a') + "\r\n" + std::string(974, 'b') + "\r\n", "line feed at 1023"},
      // A line cut by the block end is one line, not two.
      {std::string(1500, 'a') + "\r\n" + std::string(496, 'b') + "\r\n", "line across the end"},
      // Line ends without line feeds never pause.
      {std::string(1000, 'a') + "\r" + std::string(998, 'b') + "\r", "CR only"},
  };
  for (const auto& c : kCases) {
    ASSERT_EQ(c.file.size(), 2000u);
    sent().clear();
    machine.TypeCaller("Y", 1);
    const bool pauses = c.file.find('\n') != std::string::npos;
    EXPECT_EQ(Show(c.file), "\r\n" + c.file + (pauses ? kMore : "") + "\r\n") << c.what;
    machine.line_.incoming.clear();
  }
}

TEST_P(FileDisplayTest, ByteAfterALineFeedAtTheBlockEndStartsTheNextLocalLine) {
  Show(std::string(1022, 'a') + "\r\nb\r\n");
  // Below the line end of Start, rows 1 to 12 hold 960 of the 1022 bytes.
  EXPECT_EQ(Row(13), std::string(62, 'a'));
  EXPECT_EQ(Row(14), "b");
}

// Three screens of coloured lines, one too long for its row and a colour cut
// by the end of the first block: the sysop's window ends as a terminal shows
// the file's last lines, each in its colour, and the cursor below them.
TEST_P(FileDisplayTest, LongColouredDisplayLeavesTheLastLinesOnTheSysopsScreen) {
  s.door.graphicsMode = true;
  std::string file = "{" + std::string(25, 'x') + "\r\n";
  for (int n = 10; n <= 69; ++n) {
    const std::string colour = "\x1b[0;1;3" + std::to_string(1 + n % 7) + "m";
    if (n == 65) {
      ASSERT_EQ(file.size(), 1018u);  // its colour ends in the second block
    }
    file += colour + (n == 68 ? std::string(85, 'w') : "line " + std::to_string(n)) + "\r\n";
  }
  Show(file + "tail");
  const struct {
    int row;
    std::string text;
    std::uint8_t attr;  // of the text; the rest of the row is blank in 07
  } kRows[] = {
      {14, "line 64", 0x0A},
      {15, "line 65", 0x0E},
      {16, "line 66", 0x09},
      {17, "line 67", 0x0D},
      {18, std::string(80, 'w'), 0x0B},
      {19, std::string(5, 'w'), 0x0B},
      {20, "line 69", 0x0F},
      {21, "tail", 0x0F},
      {22, "", 0x07},
  };
  for (const auto& r : kRows) {
    EXPECT_EQ(Row(r.row), r.text) << "row " << r.row;
    for (int col = 0; col < platform::Video::kColumns; ++col) {
      const bool text = col < static_cast<int>(r.text.size());
      ASSERT_EQ(machine.video().At(r.row, col).attr, text ? r.attr : 0x07)
          << "row " << r.row << " col " << col;
    }
  }
  EXPECT_EQ(machine.video().cursorRow(), 22);
  EXPECT_EQ(machine.video().cursorCol(), 0);
}

TEST_P(FileDisplayTest, RedisplayShowsTheFileAgainFromItsFirstByte) {
  // Thirty lines of 100 bytes: the prompt after line 25 comes in the last block.
  std::string file;
  for (int i = 1; i <= 30; ++i) {
    std::string line = std::to_string(i);
    line.resize(98, '.');
    file += line + "\r\n";
  }
  ASSERT_EQ(file.size(), 3000u);
  RecordingFiles& files = Record();
  s.door.pageLength = 25;
  machine.TypeCaller("R", 1);
  machine.TypeCaller("Y", 2);
  const std::string first25 = file.substr(0, 2500);
  EXPECT_EQ(Show(file), "\r\n" + first25 + kMore + first25 + kMore + file.substr(2500) + "\r\n");
  EXPECT_EQ(files.reads, (std::vector<std::size_t>{1024, 1024, 952, 1024, 1024, 952}));
  ExpectFlagsReset();
}

TEST_P(FileDisplayTest, AnswerNEndsTheDisplayAfterThePiece) {
  s.door.pageLength = 2;
  machine.TypeCaller("N", 1);
  EXPECT_EQ(Show(Lines(1, 5)), "\r\n" + Lines(1, 2) + kMore + "\r\n\r\n");
  ExpectFlagsReset();
}

TEST_P(FileDisplayTest, ContinuousModeIsSwitchedOffAtTheStart) {
  s.page.continuousMode = true;
  s.door.pageLength = 2;
  machine.TypeCaller("C", 1);
  EXPECT_EQ(Show(Lines(1, 5)), "\r\n" + Lines(1, 2) + kMore + Lines(3, 5) + "\r\n");
  EXPECT_TRUE(s.page.continuousMode);
}

TEST_P(FileDisplayTest, OpensSharedOnlyOnAMultiNodeBoard) {
  RecordingFiles& files = Record();
  dir.Write("NEWS", "x\r\n");
  for (int node : {0, 3}) {
    files.shares.clear();
    s.door.nodeNumber = static_cast<std::int16_t>(node);
    ShowTextFile(s, "NEWS");
    ASSERT_FALSE(files.shares.empty());
    EXPECT_EQ(files.shares.back(),
              node == 0 ? platform::Share::kCompatibility : platform::Share::kDenyNone);
  }
}

TEST_P(FileDisplayTest, EndRedrawsTheStatusLineInItsNormalForm) {
  door::DrawStatusLine(s, 0);
  const std::string normal = Row(23) + Row(24);
  door::DrawStatusLine(s, 2);
  ASSERT_NE(Row(23) + Row(24), normal);
  Show("x\r\n");
  EXPECT_EQ(Row(23) + Row(24), normal);
  EXPECT_TRUE(s.door.statusNormal);
}

TEST_P(FileDisplayTest, LocalModeSendsNothingToTheLine) {
  s.door.localMode = true;
  EXPECT_EQ(Show("{Local\r\n"), "");
  EXPECT_EQ(Row(1), "\0Local"s);
}

INSTANTIATE_TEST_SUITE_P(ModemAndPty, FileDisplayTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "LineByLine" : "LinesAtOnce";
                         });

}  // namespace
}  // namespace inkpost::terminal
