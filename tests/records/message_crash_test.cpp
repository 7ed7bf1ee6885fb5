// Rewrites cut short at every file step, by an injected fault or a simulated
// crash, and by a real SIGKILL of a process in the middle of its rewrites.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "records/message_rewrite.h"
#include "support/conference_fixture.h"

namespace inkpost::records {
namespace {

using testing::ConferenceFixture;
using testing::FaultyFiles;
using testing::HandLine;
using testing::HandMessage;
using testing::SimulatedCrash;

constexpr std::int16_t kConf = ConferenceFixture::kConference;
const std::string kM3 = HandMessage(0xBC40, 0x4000, 3, "Third", HandLine("three"));
const std::string kM2 = HandMessage(0xBC40, 0x3000, 2, "Second", HandLine("two") + "\xFF");
const std::string kM1 = HandMessage(0xBC40, 0x2000, 1, "First", "");
const std::string kOld = kM3 + kM2 + kM1;

struct Rewrite {
  const char* name;
  std::function<RewriteStatus(ConferenceFixture&)> run;
  std::string newFile;  // QUARV.WP once the rewrite is done
};

const Rewrite kRewrites[] = {
    {"prepend",
     [](ConferenceFixture& f) {
       std::int16_t n = 0;
       return PrependMessage(f.store(), kConf, f.conference, "Crash", {"x"}, n);
     },
     HandMessage(0xBC4E, 0x5000, 4, "Crash", HandLine("x")) + kOld},
    {"replace",
     [](ConferenceFixture& f) {
       return ReplaceMessage(f.store(), f.conference, 98, 2, "Edited", {});
     },
     kM3 + HandMessage(0xBC4E, 0x5000, 2, "Edited", "") + kM1},
    {"remove",
     [](ConferenceFixture& f) { return RemoveMessage(f.store(), kConf, f.conference, 98, 2); },
     kM3 + kM1},
};

std::multiset<int> NumbersIn(ConferenceFixture& f) {
  std::multiset<int> numbers;
  for (const auto& m : f.Walk().messages) numbers.insert(m.header.messageNumber);
  return numbers;
}

TEST(MessageCrashTest, EveryFileStepCutShortLeavesTheOldOrTheNewFile) {
  for (const Rewrite& rewrite : kRewrites) {
    for (const auto mode : {FaultyFiles::Mode::kFail, FaultyFiles::Mode::kCrash}) {
      bool reachedTheEnd = false;
      for (int step = 1; !reachedTheEnd; ++step) {
        SCOPED_TRACE(std::string(rewrite.name) +
                     (mode == FaultyFiles::Mode::kFail ? " fail" : " crash") + " at step " +
                     std::to_string(step));
        ConferenceFixture f(4, 3);
        f.WriteMessageFile(kOld);
        const std::string cnf = f.dir.Read("QUARV.CNF");
        FaultyFiles& files = f.InstallFaultyFiles();
        files.FaultAt(step, mode);
        RewriteStatus status = RewriteStatus::kWriteFailed;
        try {
          status = rewrite.run(f);
        } catch (const SimulatedCrash&) {
        }
        reachedTheEnd = !files.faulted();
        files.FaultAt(0, mode);

        const std::string after = f.MessageFile();
        ASSERT_TRUE(after == kOld || after == rewrite.newFile);
        if (mode == FaultyFiles::Mode::kFail) {
          if (status != RewriteStatus::kDone) {
            EXPECT_EQ(after, kOld);
            EXPECT_EQ(f.dir.Read("QUARV.CNF"), cnf);  // nothing saved, no number used
            EXPECT_FALSE(RewriteFailureText(status).empty());
          }
          EXPECT_EQ(f.StoredRecord().messageCount, static_cast<int>(f.Walk().messages.size()));
        }
        if (status == RewriteStatus::kDone) {
          EXPECT_EQ(after, rewrite.newFile);
        }

        // The next rewrite starts from whatever was left and loses nothing of it.
        std::int16_t number = 0;
        ASSERT_EQ(PrependMessage(f.store(), kConf, f.conference, "Next", {}, number),
                  RewriteStatus::kDone);
        const std::string next = f.MessageFile();
        EXPECT_EQ(next.substr(38), after);
        const auto numbers = NumbersIn(f);
        EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size());
        EXPECT_FALSE(f.dir.Exists("CONF3/TEST1.WP"));
      }
    }
  }
}

// The child adds messages and edits the oldest one without end, reporting
// each number once its message is stored; the parent kills it at varying
// moments and checks the file after each kill.
[[noreturn]] void AddAndEditForever(const std::string& root, records::ConferenceRecord conference,
                                    int reportFd) {
  platform::FakeMachine machine(root);
  const MessageStore store{machine.files(), machine.clock()};
  for (;;) {
    std::int16_t number = 0;
    if (PrependMessage(store, kConf, conference, "Killed", {"line"}, number) !=
        RewriteStatus::kDone)
      _exit(1);
    if (write(reportFd, &number, sizeof number) != sizeof number) _exit(1);
    MessageIndex index;
    if (WalkMessageFile(machine.files(), records::ConferenceFilePath(conference, "QUARV.WP"),
                        index))
      _exit(1);
    const MessageEntry& oldest = index.messages.back();
    if (ReplaceMessage(store, conference, oldest.offset, oldest.header.messageNumber, "Edited",
                       {"again"}) != RewriteStatus::kDone)
      _exit(1);
  }
}

TEST(MessageCrashTest, KilledProcessNeverLosesOrRepeatsAMessage) {
  ConferenceFixture f(1, 0);
  std::set<int> mustStay;
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      AddAndEditForever(f.dir.path(), f.conference, fds[1]);
    }
    close(fds[1]);
    std::int16_t number = 0;
    ASSERT_EQ(read(fds[0], &number, sizeof number), static_cast<ssize_t>(sizeof number));
    mustStay.insert(number);
    // A varying amount of work before the kill, so it lands at different steps.
    volatile unsigned spin = 0;
    for (unsigned i = 0; i < (round * 7919u) % 400000u; ++i) spin = spin + i;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own";
    while (read(fds[0], &number, sizeof number) == static_cast<ssize_t>(sizeof number))
      mustStay.insert(number);
    close(fds[0]);

    const MessageIndex index = f.Walk();
    EXPECT_EQ(index.damagedAt, -1);
    std::set<int> present;
    for (const auto& m : index.messages)
      EXPECT_TRUE(present.insert(m.header.messageNumber).second) << m.header.messageNumber;
    for (int n : mustStay) EXPECT_TRUE(present.count(n)) << "message " << n << " lost";
    mustStay.insert(present.begin(), present.end());
  }
}

}  // namespace
}  // namespace inkpost::records
