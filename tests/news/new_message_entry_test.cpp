// Scripted sessions of the new message entry: the caller's exact bytes and
// what lands in the message file.
#include "news/new_message_entry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "door/door_exit.h"
#include "door/serial.h"
#include "door/timekeeping.h"
#include "news/edit_news.h"
#include "platform/linux/dos_files.h"
#include "records/rewrite_lock.h"
#include "support/forwarding_files.h"
#include "support/news_faulty_files.h"
#include "support/news_fixture.h"

namespace inkpost::news {
namespace {

using testing::HandLine;
using testing::HandMessage;
using testing::NewsFixture;

const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";
const std::string kBanner = "       | -------  ENTER A BLANK LINE {cr} TO END MESSAGE  ------- |";
const std::string kRuler = "       |........1.........2.........3.........4.........5.........|";
const std::string kMenu = "{A}bort, {B}lank, {C}ontinue, {S}ave => ";
const std::string kBlanks(60, ' ');
const std::string kTyped = ESC + "[0;1;37m";
constexpr std::uint16_t kMarch15 = 0xBC4E;

class NewMessageEntryTest : public ::testing::Test {
 protected:
  NewMessageEntryTest() : f(12, 0) {
    door::Session& s = f.session;
    s.door.localMode = false;
    s.door.comPort = 1;
    EXPECT_EQ(door::SerialOpen(s, 0, 2400, 0, 0), 0);
    EXPECT_EQ(door::SerialSetLine(s, 0, 8), 0);
    s.door.timeLimit = 60;
    s.door.callStart = door::MonotonicSeconds(s);
    s.door.lastActivityTime = s.door.callStart;
    s.door.pageLength = 23;
  }

  // The caller types each piece one second after the one before.
  void Script(const std::vector<std::string>& pieces) {
    double at = 1;
    for (const auto& piece : pieces) f.machine.TypeCaller(piece, at++);
  }

  void Run(bool ansi, std::int16_t mode = kEditorNewMessage) {
    f.session.door.graphicsMode = ansi;
    NewsContext context{NewsFixture::kConference, f.conference, mode, true,
                        [this] { statusCalls++; }};
    EditNews(f.session, context);
  }

  // What the line loop sends before the typed text of a line, with ANSI.
  static std::string AnsiPrompt(const std::string& number) {
    return ESC + "[0;1;35m" + ESC + "[s" + number + " => " + kTyped;
  }

  const std::string& sent() { return f.machine.line_.sent; }

  NewsFixture f;
  int statusCalls = 0;
};

TEST_F(NewMessageEntryTest, AnsiSessionWithBlankContinueAndSave) {
  Script({"Hi, it's me\r", "\r", "b", "\r", "c", "last\r", "\r", "s", "Picnic today\r"});
  Run(true);
  const std::string clearMenu = ESC + "[41D" + kBlanks + ESC + "[u";
  EXPECT_EQ(sent(), ESC + "[2J" + ESC + "[H" + CRLF + kBanner + CRLF + "\a" + kRuler + CRLF +  //
                        AnsiPrompt("  1") + "Hi, it's me" + CRLF +                             //
                        AnsiPrompt("  2") + CRLF +                                             //
                        CRLF + kMenu + clearMenu + CRLF +                                      // B
                        AnsiPrompt("  3") + CRLF +                                             //
                        CRLF + kMenu + clearMenu +                                             // C
                        AnsiPrompt("  3") + "last" + CRLF +                                    //
                        AnsiPrompt("  4") + CRLF +                                             //
                        CRLF + kMenu +                                                         // S
                        CRLF + "Type headline (25 chars) => " + kTyped + "Picnic today" + CRLF +
                        CRLF + "Saving New message.. Please be patient.....");
  EXPECT_EQ(statusCalls, 1);
  // Saved at 10:00:09, the time of the last piece typed.
  EXPECT_EQ(f.MessageFile(), HandMessage(kMarch15, 0x5004, 12, "Picnic today",
                                         HandLine("Hi, it's me") + "\xFF" + HandLine("last")));
  EXPECT_EQ(f.StoredRecord().nextMessageNumber, 13);
  EXPECT_EQ(f.StoredRecord().messageCount, 1);
}

TEST_F(NewMessageEntryTest, PlainSessionGetsNoSequencesAndAbortTouchesNothing) {
  const std::string cnf = f.dir.Read("QUARV.CNF");
  Script({"one\r", "   \r", "B", "\r", "C", "\r", "x", "a"});  // blanks only: an empty line
  Run(false);
  EXPECT_EQ(sent(), "\f" + CRLF + kBanner + CRLF + "\a" + kRuler + CRLF +  //
                        "  1 => one" + CRLF +                              //
                        "  2 =>    " + CRLF +                              //
                        CRLF + kMenu + kBlanks + CRLF +                    // B
                        "  3 => " + CRLF +                                 //
                        CRLF + kMenu + kBlanks +                           // C
                        "  3 => " + CRLF +                                 //
                        CRLF + kMenu +                                     // x: the menu again
                        CRLF + kMenu);                                     // a
  EXPECT_FALSE(f.MessageFileExists());
  EXPECT_EQ(f.dir.Read("QUARV.CNF"), cnf);
}

TEST_F(NewMessageEntryTest, AFailedSaveKeepsTheDraftForTheEntryMenu) {
  Script({"first line\r", "\r", "s", "Picnic\r", "s", "Picnic again\r"});
  testing::FaultyFiles& files = f.InstallFaultyFiles();
  f.machine.At(3.5, [&] { files.FaultAt(1, testing::FaultyFiles::Mode::kFail); });  // the lock
  f.machine.At(4.5, [&] { files.FaultAt(0, testing::FaultyFiles::Mode::kFail); });
  Run(false);
  const std::string failed = "Saving New message.. Please be patient....." + CRLF +
                             " Message file is busy or cannot be reached. Nothing saved. " + CRLF +
                             "\a" + CRLF + kMenu + CRLF + "Type headline (25 chars) => ";
  EXPECT_NE(sent().find("Picnic" + CRLF + CRLF + failed + "Picnic again"), std::string::npos)
      << sent();
  EXPECT_EQ(f.MessageFile(),
            HandMessage(kMarch15, 0x5003, 12, "Picnic again", HandLine("first line")));  // 10:00:06
}

TEST_F(NewMessageEntryTest, NoLinesAndNoHeadline) {
  Script({"\r", "S", "\r"});
  Run(false);
  EXPECT_EQ(f.MessageFile(), HandMessage(kMarch15, 0x5001, 12, "", ""));
}

TEST_F(NewMessageEntryTest, RefusesLinesAfterTheHundredth) {
  std::vector<std::string> script;
  std::string text;
  for (int n = 1; n <= 100; ++n) {
    script.push_back("L" + std::to_string(n) + "\r");
    text += HandLine("L" + std::to_string(n));
  }
  for (const char* piece : {"b", "s", "Full\r"}) script.push_back(piece);
  Script(script);
  Run(false);
  const std::string full = " Maximum lines exceeded \a";
  const std::string tail = " 100 => L100" + CRLF + full + CRLF + kMenu + kBlanks + full + CRLF +
                           kMenu + CRLF + "Type headline (25 chars) => Full" + CRLF + CRLF +
                           "Saving New message.. Please be patient.....";
  ASSERT_GE(sent().size(), tail.size());
  EXPECT_EQ(sent().substr(sent().size() - tail.size()), tail);
  const records::MessageIndex index = f.Walk();
  ASSERT_EQ(index.messages.size(), 1u);
  EXPECT_EQ(index.messages[0].header.textLength, 6000);
  EXPECT_EQ(f.MessageFile().substr(38), text);
}

TEST_F(NewMessageEntryTest, EntryStepsRereadTheRecordAndHonourNoCharge) {
  f.session.commandLine = "door /nc";
  f.conference.conferenceName = "stale copy";
  Run(true, 0);  // no editor mode: back at once after the entry steps
  EXPECT_EQ(sent(), ESC + "[2J" + ESC + "[H");
  EXPECT_EQ(f.conference.conferenceName.substr(0, 10), "Local News");
  EXPECT_EQ(f.session.door.minutesLeft, 60);
  EXPECT_EQ(statusCalls, 0);
}

// Another process holding the conference's rewrite lock, stopped while it holds it.
class StoppedLockHolder {
 public:
  explicit StoppedLockHolder(const std::string& path) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      ::raise(SIGSTOP);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid_, &status, WUNTRACED);
  }
  ~StoppedLockHolder() { Release(); }
  StoppedLockHolder(const StoppedLockHolder&) = delete;
  StoppedLockHolder& operator=(const StoppedLockHolder&) = delete;
  void Release() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

const std::string kSaving = "Saving New message.. Please be patient.....";
const std::string kBusy = " Message file is busy on another node. Nothing saved. ";

TEST_F(NewMessageEntryTest, AStoppedLockHolderEndsTheSaveInTimeAndTheDraftIsKept) {
  StoppedLockHolder holder(f.dir.File(std::string(NewsFixture::kHostDir) + "/QUARV.LCK"));
  Script({"first line\r", "\r", "s", "Picnic\r", "s", "Picnic again\r"});
  long long freedAt = -1;
  f.machine.At(4.5, [&] {
    freedAt = f.machine.clock_.elapsedMillis();
    holder.Release();
  });
  Run(false);
  EXPECT_NE(sent().find("Picnic" + CRLF + CRLF + kSaving + CRLF + kBusy + CRLF + "\a" + CRLF +
                        kMenu + CRLF + "Type headline (25 chars) => Picnic again"),
            std::string::npos)
      << sent();
  // The wait began with the headline, 4 s into the call, and lasted its bound.
  EXPECT_NEAR(freedAt / 1000.0, 4 + records::kRewriteLockWaitMs / 1000.0, 0.5);
  const records::MessageIndex index = f.Walk();
  ASSERT_EQ(index.messages.size(), 1u);
  EXPECT_EQ(index.messages[0].header.headline.substr(0, 12), "Picnic again");
  EXPECT_NE(f.MessageFile().find(HandLine("first line")), std::string::npos);
}

// The machine's files, but the caller hangs up at the third try of the lock.
class HangUpAtTheThirdTry : public testing::ForwardingFiles {
 public:
  HangUpAtTheThirdTry(std::unique_ptr<platform::Files> inner, platform::FakeLine& line)
      : ForwardingFiles(std::move(inner)), line_(line) {}
  platform::DosError TryLockExclusive(std::string_view name,
                                      std::unique_ptr<platform::Lock>& out) override {
    if (++tries == 3) line_.carrier = false;
    return ForwardingFiles::TryLockExclusive(name, out);
  }
  int tries = 0;

 private:
  platform::FakeLine& line_;
};

TEST_F(NewMessageEntryTest, AHangUpWhileTheLockIsWaitedForEndsTheCall) {
  StoppedLockHolder holder(f.dir.File(std::string(NewsFixture::kHostDir) + "/QUARV.LCK"));
  auto inner = std::make_unique<platform::DosFiles>();
  inner->SetDriveRoot(2, f.dir.path());
  inner->SetHostCurrentDirectory(f.dir.path());
  inner->SelectDrive(2);
  auto files = std::make_unique<HangUpAtTheThirdTry>(std::move(inner), f.machine.line_);
  HangUpAtTheThirdTry& watched = *files;
  f.machine.SetFiles(std::move(files));
  Script({"first line\r", "\r", "s", "Picnic\r"});
  const long long start = f.machine.clock_.elapsedMillis();
  try {
    door::RunCall(f.session, [this] { Run(false); });
  } catch (const door::DoorExit&) {
  }
  EXPECT_EQ(watched.tries, 3);
  EXPECT_LT(f.machine.clock_.elapsedMillis() - start, 4000 + records::kRewriteLockWaitMs / 2);
  EXPECT_FALSE(f.MessageFileExists());
}

TEST(LineNumberTextTest, ThreeCharactersUpTo99) {
  EXPECT_EQ(LineNumberText(7), "  7");
  EXPECT_EQ(LineNumberText(12), " 12");
  EXPECT_EQ(LineNumberText(100), " 100");
}

}  // namespace
}  // namespace inkpost::news
