// The end of a rebuild: the four outputs change all together or not at all,
// the report names the file that failed, a directory that takes no new file
// is written in place, and a rebuild lock that cannot be taken stops it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "builder/rebuild.h"
#include "support/builder_fixture.h"
#include "support/forwarding_files.h"

namespace inkpost::testing {
namespace {

const char* const kOutputs[] = {"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"};
const std::string kOld = "an earlier rebuild";

bool EndsWith(std::string_view name, std::string_view end) {
  return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
}

// Every step that replaces or removes one output fails, as a rename or an
// unlink the system refuses after the others went through.
class RefusedRename : public ForwardingFiles {
 public:
  RefusedRename(std::unique_ptr<platform::Files> inner, std::string output)
      : ForwardingFiles(std::move(inner)), output_(std::move(output)) {}
  platform::DosError Rename(std::string_view a, std::string_view b) override {
    return Touches(a, b) ? platform::DosError::kAccessDenied : ForwardingFiles::Rename(a, b);
  }
  platform::DosError Replace(std::string_view a, std::string_view b) override {
    return Touches(a, b) ? platform::DosError::kAccessDenied : ForwardingFiles::Replace(a, b);
  }
  platform::DosError Exchange(std::string_view a, std::string_view b) override {
    return Touches(a, b) ? platform::DosError::kAccessDenied : ForwardingFiles::Exchange(a, b);
  }
  platform::DosError Delete(std::string_view a) override {
    return Touches(a, a) ? platform::DosError::kAccessDenied : ForwardingFiles::Delete(a);
  }

 private:
  bool Touches(std::string_view a, std::string_view b) const {
    return EndsWith(a, output_) || EndsWith(b, output_);
  }
  std::string output_;
};

// A directory that takes no new file and gives up none of its names, as a
// conference directory of mode 555 does to the BBS's user.
class LockedDownDirectory : public ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  platform::DosError Create(std::string_view name, std::unique_ptr<platform::File>& out) override {
    if (!Exists(name)) return platform::DosError::kAccessDenied;
    return ForwardingFiles::Create(name, out);
  }
  platform::DosError CreateNew(std::string_view, std::unique_ptr<platform::File>&) override {
    return platform::DosError::kAccessDenied;
  }
  platform::DosError Delete(std::string_view) override { return platform::DosError::kAccessDenied; }
  platform::DosError Rename(std::string_view, std::string_view) override {
    return platform::DosError::kAccessDenied;
  }
  platform::DosError Replace(std::string_view, std::string_view) override {
    return platform::DosError::kAccessDenied;
  }
  platform::DosError Exchange(std::string_view, std::string_view) override {
    return platform::DosError::kAccessDenied;
  }
};

class RebuildReplaceTest : public BuilderTest {
 protected:
  void Old(const std::vector<std::string>& names) {
    for (const std::string& name : names) dir.Write("NEWS/" + name, kOld);
  }
  // Rebuilds with a caller who answers the report's key prompt.
  void RebuildAnswered() {
    machine.line_.sent.clear();
    ConnectCaller();
    s.door.graphicsMode = false;
    machine.PressKeys("x");
    Rebuild();
  }
  void ExpectNoWorkingFiles() {
    for (int i = 1; i <= 8; ++i) {
      const std::string name = "REBUILD" + std::to_string(i) + ".TMP";
      EXPECT_FALSE(OutputExists(name)) << name;
    }
  }
  std::string LastLogLine() {
    return machine.journal_.lines.empty() ? "" : machine.journal_.lines.back();
  }
};

TEST_F(RebuildReplaceTest, ARenameThatFailsAfterOthersPutsTheOldFilesBack) {
  const struct {
    const char* what;
    std::vector<std::string> old;  // outputs there before the rebuild
    bool messages;
    const char* refused;
    const char* said;
  } kCases[] = {
      {"two bulletins swapped, then a notice refused",
       {"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"},
       true,
       "FLASH.TXT",
       "cannot replace C:\\NEWS\\FLASH.TXT (access denied)"},
      {"a notice made new, then the other refused",
       {"NEWS.ASC", "NEWS.ANS"},
       true,
       "FLASH.ANS",
       "cannot replace C:\\NEWS\\FLASH.ANS (access denied)"},
      {"no message: two set aside, then a delete refused",
       {"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"},
       false,
       "FLASH.TXT",
       "cannot delete C:\\NEWS\\FLASH.TXT (access denied)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* name : kOutputs) ::unlink(dir.File(std::string("NEWS/") + name).c_str());
    Old(c.old);
    WriteMessages(c.messages ? ThreeMessages() : std::vector<HandMadeMessage>{});
    machine.SetFiles(std::make_unique<RefusedRename>(Disk(), c.refused));
    RebuildAnswered();
    EXPECT_NE(sent().find(std::string("     Rebuild stopped: ") + c.said + "\r\n"),
              std::string::npos)
        << sent();
    for (const char* name : kOutputs) {
      const bool wasThere = std::find(c.old.begin(), c.old.end(), name) != c.old.end();
      EXPECT_EQ(OutputExists(name), wasThere) << name;
      if (wasThere) {
        EXPECT_EQ(Output(name), kOld) << name;
      }
    }
    ExpectNoWorkingFiles();
  }
}

TEST_F(RebuildReplaceTest, AReadOnlyOutputIsFoundBeforeAnythingIsReplaced) {
  WriteMessages(ThreeMessages());
  for (const char* readOnly : kOutputs) {
    SCOPED_TRACE(readOnly);
    Old({"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"});
    ::chmod(dir.File(std::string("NEWS/") + readOnly).c_str(), 0444);
    RebuildAnswered();
    EXPECT_NE(sent().find(std::string("     Rebuild stopped: cannot replace C:\\NEWS\\") +
                          readOnly + " (access denied)\r\n"),
              std::string::npos)
        << sent();
    // The call log has the host file and the system's reason.
    EXPECT_NE(LastLogLine().find(dir.File(std::string("NEWS/") + readOnly) +
                                 ": the file is read-only, DOS error 5)"),
              std::string::npos)
        << LastLogLine();
    for (const char* name : kOutputs) EXPECT_EQ(Output(name), kOld) << name;
    ExpectNoWorkingFiles();
    ::chmod(dir.File(std::string("NEWS/") + readOnly).c_str(), 0644);
  }
}

TEST_F(RebuildReplaceTest, AWorkingFileThatCannotBeMadeIsTheFileNamed) {
  Old({"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"});
  WriteMessages(ThreeMessages());
  ::mkdir(dir.File("NEWS/REBUILD2.TMP").c_str(), 0755);  // in the ANSI bulletin's way
  RebuildAnswered();
  EXPECT_NE(sent().find("     Rebuild stopped: cannot create C:\\NEWS\\REBUILD2.TMP ("),
            std::string::npos)
      << sent();
  EXPECT_NE(LastLogLine().find(dir.File("NEWS/REBUILD2.TMP")), std::string::npos) << LastLogLine();
  for (const char* name : kOutputs) EXPECT_EQ(Output(name), kOld) << name;
}

TEST_F(RebuildReplaceTest, ADirectoryThatTakesNoNewFileIsRebuiltInPlace) {
  WriteMessages(ThreeMessages());
  Rebuild();  // what the same rebuild puts in place the usual way
  std::vector<std::string> usual;
  for (const char* name : kOutputs) usual.push_back(Output(name));

  Old({"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS", "REBUILD.LCK"});
  machine.SetFiles(std::make_unique<LockedDownDirectory>(Disk()));
  machine.journal_.lines.clear();
  Rebuild();
  for (std::size_t i = 0; i < std::size(kOutputs); ++i)
    EXPECT_EQ(Output(kOutputs[i]), usual[i]) << kOutputs[i];
  ASSERT_FALSE(machine.journal_.lines.empty());
  EXPECT_NE(machine.journal_.lines.front().find("rebuild: C:\\NEWS takes no new file (" +
                                                dir.File("NEWS/REBUILD1.TMP")),
            std::string::npos)
      << machine.journal_.lines.front();
  EXPECT_NE(machine.journal_.lines.front().find("): the bulletins are written in place"),
            std::string::npos);

  // An output that is not there cannot be made: none is changed.
  Old({"NEWS.ASC", "NEWS.ANS", "FLASH.TXT"});
  ::unlink(dir.File("NEWS/FLASH.ANS").c_str());
  RebuildAnswered();
  EXPECT_NE(sent().find("     Rebuild stopped: cannot write C:\\NEWS\\FLASH.ANS (file not found)"),
            std::string::npos)
      << sent();
  for (const char* name : {"NEWS.ASC", "NEWS.ANS", "FLASH.TXT"})
    EXPECT_EQ(Output(name), kOld) << name;
}

TEST_F(RebuildReplaceTest, ARebuildLockThatCannotBeTakenStopsTheRebuild) {
  Old({"NEWS.ASC", "NEWS.ANS", "FLASH.TXT", "FLASH.ANS"});
  WriteMessages(ThreeMessages());
  ::mkdir(dir.File("NEWS/REBUILD.LCK").c_str(), 0755);
  RebuildAnswered();
  EXPECT_TRUE(sent().starts_with(
      "\r\n     Nothing rebuilt: cannot lock C:\\NEWS\\REBUILD.LCK (access denied)\r\n"))
      << sent();
  EXPECT_NE(LastLogLine().find(dir.File("NEWS/REBUILD.LCK") + ": Is a directory"),
            std::string::npos)
      << LastLogLine();
  for (const char* name : kOutputs) EXPECT_EQ(Output(name), kOld) << name;
  ExpectNoWorkingFiles();
}

// With the conference kept in the door's directory, the door's own files
// there are never outputs, under any node's name.
TEST_F(RebuildReplaceTest, TheDoorsOwnFilesAreNeverOutputs) {
  conference.conferenceDir = Pad(".", 44);
  dir.Write("QUARV.WP", ThreeMessages()[1].bytes);
  for (const char* name : {"WORK.LCK", "headli3b.txt", "SHOW.ANS"}) {
    SCOPED_TRACE(name);
    dir.Write(name, "the door's own");
    records::ConferenceRecord own = conference;
    own.asciiNoticeFile = Pad(name, 12);
    machine.line_.sent.clear();
    ConnectCaller();
    machine.PressKeys("x");
    builder::RebuildBulletins(s, own);
    EXPECT_TRUE(sent().starts_with("\r\n     Nothing rebuilt: \"" + std::string(name) +
                                   "\" is a file the door writes\r\n"))
        << sent();
    EXPECT_EQ(dir.Read(name), "the door's own");
  }
}

}  // namespace
}  // namespace inkpost::testing
