// Rebuilds on a board of several nodes: rebuilds at once, a rebuild that
// fails, and a message file that appears while the builder looks for it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "builder/rebuild.h"
#include "door/timekeeping.h"
#include "platform/linux/dos_files.h"
#include "support/builder_fixture.h"
#include "support/forwarding_files.h"

namespace inkpost::testing {
namespace {

const char* const kOutputs[] = {"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"};
const std::string kOld = "an earlier rebuild";

bool EndsWithMessageFile(std::string_view name) {
  return name.size() >= 8 && (name.substr(name.size() - 8) == "QUARV.WP");
}

// A message file whose reads fail from the nth on.
class FailingFile : public ForwardingFile {
 public:
  FailingFile(std::unique_ptr<platform::File> inner, int goodReads)
      : ForwardingFile(std::move(inner)), goodReads_(goodReads) {}
  platform::DosError Read(void* buffer, std::size_t size, std::size_t& got) override {
    if (goodReads_-- <= 0) return platform::DosError::kGeneralFailure;
    return inner().Read(buffer, size, got);
  }

 private:
  int goodReads_;
};

// goodReads < 0: the message file cannot be opened at all.
class UnreadableMessages : public ForwardingFiles {
 public:
  UnreadableMessages(std::unique_ptr<platform::Files> inner, int goodReads)
      : ForwardingFiles(std::move(inner)), goodReads_(goodReads) {}
  platform::DosError Open(std::string_view name, platform::Access access, platform::Share share,
                          std::unique_ptr<platform::File>& out) override {
    if (!EndsWithMessageFile(name)) return ForwardingFiles::Open(name, access, share, out);
    if (goodReads_ < 0) return platform::DosError::kAccessDenied;
    std::unique_ptr<platform::File> file;
    if (platform::DosError rc = ForwardingFiles::Open(name, access, share, file)) return rc;
    out = std::make_unique<FailingFile>(std::move(file), goodReads_);
    return platform::DosError::kNone;
  }

 private:
  int goodReads_;
};

// Another node's first add puts its QUARV.WP in place just after the
// builder found none.
class PeerAddsMeanwhile : public ForwardingFiles {
 public:
  PeerAddsMeanwhile(std::unique_ptr<platform::Files> inner, std::function<void()> add)
      : ForwardingFiles(std::move(inner)), add_(std::move(add)) {}
  platform::DosError Open(std::string_view name, platform::Access access, platform::Share share,
                          std::unique_ptr<platform::File>& out) override {
    const platform::DosError rc = ForwardingFiles::Open(name, access, share, out);
    if (rc == platform::DosError::kFileNotFound && EndsWithMessageFile(name) && add_) {
      add_();
      add_ = nullptr;
    }
    return rc;
  }

 private:
  std::function<void()> add_;
};

class RebuildNodesTest : public BuilderTest {
 protected:
  void OldOutputFiles() {
    for (const char* name : kOutputs) dir.Write(std::string("NEWS/") + name, kOld);
  }
  std::string Sent() const { return machine.line_.sent; }
};

std::vector<HandMadeMessage> ManyMessages(int count) {
  std::vector<HandMadeMessage> messages;
  for (int i = count; i >= 1; --i)
    messages.push_back(MakeMessage(1995, 5, 5, 5, 5, 6, static_cast<std::int16_t>(i),
                                   "News " + std::to_string(i),
                                   Pad("line one of " + std::to_string(i), 60) + "\xFF"));
  return messages;
}

[[noreturn]] void RebuildAsANode(const std::string& root,
                                 const records::ConferenceRecord& conference) {
  platform::FakeMachine machine(root);
  door::Session s(machine);
  s.door.localMode = true;
  s.door.timeLimit = 60;
  s.door.callStart = door::NowSeconds(s);
  machine.PressKeys("x");  // for the key prompt of a rebuild that is refused
  try {
    builder::RebuildBulletins(s, conference);
  } catch (...) {
    _exit(2);
  }
  _exit(0);
}

TEST_F(RebuildNodesTest, RebuildsAtOnceLeaveOneWholeRebuildAndAReaderNeverSeesHalfAFile) {
  WriteMessages(ManyMessages(300));
  Rebuild();  // one node alone: what every file must hold
  std::vector<std::string> expected;
  for (const char* name : kOutputs) expected.push_back(Output(name));
  int blocks = 0;  // one form feed ends each block
  for (const char c : expected[0]) blocks += c == '\f';
  ASSERT_EQ(blocks, 300);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    OldOutputFiles();
    std::vector<pid_t> nodes;
    for (int i = 0; i < 5; ++i) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) RebuildAsANode(dir.path(), conference);
      nodes.push_back(pid);
    }
    // A caller's D meanwhile: every read is the whole old or the whole new file.
    int running = static_cast<int>(nodes.size());
    while (running > 0) {
      const std::string seen = Output("NEWS.ASC");
      ASSERT_TRUE(seen == kOld || seen == expected[0]) << seen.size();
      int status = 0;
      const pid_t done = waitpid(-1, &status, WNOHANG);
      if (done > 0) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        --running;
      }
    }
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(Output(kOutputs[i]), expected[i]) << kOutputs[i];
  }
}

TEST_F(RebuildNodesTest, ASecondRebuildIsToldAndChangesNothing) {
  WriteMessages(ManyMessages(2));
  OldOutputFiles();
  platform::DosFiles otherNode;
  otherNode.SetDriveRoot(2, dir.path());
  otherNode.SelectDrive(2);
  std::unique_ptr<platform::File> held;
  ASSERT_EQ(otherNode.CreateNew("C:\\NEWS\\REBUILD.LCK", held), platform::DosError::kNone);
  held.reset();
  ASSERT_EQ(otherNode.Open("C:\\NEWS\\REBUILD.LCK", platform::Access::kReadWrite,
                           platform::Share::kDenyAll, held),
            platform::DosError::kNone);
  ConnectCaller();
  s.door.graphicsMode = false;
  machine.PressKeys("x");
  Rebuild();
  EXPECT_NE(Sent().find("     Nothing rebuilt: the bulletins are being rebuilt on another node\r\n"
                        "Press [Any Key] To Continue "),
            std::string::npos)
      << Sent();
  EXPECT_EQ(Sent().find("Building"), std::string::npos);
  for (const char* name : kOutputs) EXPECT_EQ(Output(name), kOld) << name;

  held.reset();  // that node is done: the next R rebuilds
  Rebuild();
  EXPECT_NE(Output("NEWS.ASC"), kOld);
}

TEST_F(RebuildNodesTest, AMessageFileThatCannotBeReadLeavesTheOldFiles) {
  const struct {
    const char* what;
    int goodReads;
    const char* said;
  } kCases[] = {
      {"not opened", -1, "cannot open C:\\NEWS\\QUARV.WP (access denied)"},
      {"a read fails after the first message", 2,
       "cannot read C:\\NEWS\\QUARV.WP (general failure)"},
  };
  WriteMessages(ManyMessages(3));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    OldOutputFiles();
    machine.SetFiles(std::make_unique<UnreadableMessages>(Disk(), c.goodReads));
    machine.line_.sent.clear();
    ConnectCaller();
    s.door.graphicsMode = false;
    machine.PressKeys("x");
    Rebuild();
    EXPECT_NE(Sent().find(std::string("     Rebuild stopped: ") + c.said + "\r\n"),
              std::string::npos)
        << Sent();
    for (const char* name : kOutputs) EXPECT_EQ(Output(name), kOld) << name;
    for (const char* name : {"REBUILD1.TMP", "REBUILD2.TMP", "REBUILD3.TMP", "REBUILD4.TMP"})
      EXPECT_FALSE(OutputExists(name)) << name;
  }
}

TEST_F(RebuildNodesTest, AMessageFileAnotherNodePutsInPlaceMeanwhileIsNeverEmptied) {
  const std::vector<HandMadeMessage> peer = ManyMessages(1);
  machine.SetFiles(std::make_unique<PeerAddsMeanwhile>(Disk(), [&] { WriteMessages(peer); }));
  Rebuild();
  EXPECT_EQ(Output("QUARV.WP"), peer[0].bytes);
  EXPECT_NE(Output("NEWS.ASC").find("News 1"), std::string::npos);
}

TEST_F(RebuildNodesTest, AMissingMessageFileIsCreatedEmpty) {
  OldOutputFiles();
  Rebuild();
  EXPECT_TRUE(OutputExists("QUARV.WP"));
  EXPECT_EQ(Output("QUARV.WP"), "");
  for (const char* name : kOutputs) EXPECT_FALSE(OutputExists(name)) << name;
}

}  // namespace
}  // namespace inkpost::testing
