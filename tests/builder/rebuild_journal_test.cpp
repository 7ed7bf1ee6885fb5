// A rebuild cut short after its journal was written, put right by the next
// rebuild: finished when its working files can take their places, undone
// from the old files' second names when one cannot, and left as it is when
// the journal cannot be read. The call log says which.
#include "builder/rebuild_journal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/builder_fixture.h"
#include "support/forwarding_files.h"

namespace inkpost::testing {
namespace {

// A rename onto NEWS.ANS is refused, as a file made read-only meanwhile is.
class RefusedAnsi : public ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  platform::DosError Replace(std::string_view a, std::string_view b) override {
    const bool ansi = b.size() >= 8 && b.substr(b.size() - 8) == "NEWS.ANS";
    return ansi && a.find("REBUILD2") != std::string_view::npos ? platform::DosError::kAccessDenied
                                                                : ForwardingFiles::Replace(a, b);
  }
};

class RebuildJournalTest : public BuilderTest {
 protected:
  // NEWS.ASC already replaced, NEWS.ANS not yet, FLASH.TXT still to go: the
  // state a kill between two replacements leaves.
  void CutShort() {
    dir.Write("NEWS/NEWS.ASC", "new ascii");
    dir.Write("NEWS/REBUILD5.TMP", "old ascii");
    dir.Write("NEWS/NEWS.ANS", "old ansi");
    dir.Write("NEWS/REBUILD6.TMP", "old ansi");
    dir.Write("NEWS/REBUILD2.TMP", "new ansi");
    dir.Write("NEWS/FLASH.TXT", "old notice");
    dir.Write("NEWS/REBUILD7.TMP", "old notice");
    dir.Write("NEWS/REBUILD.JNL",
              "inkpost rebuild journal\n"
              "put NEWS.ASC REBUILD1.TMP REBUILD5.TMP\n"
              "put NEWS.ANS REBUILD2.TMP REBUILD6.TMP\n"
              "drop FLASH.TXT - REBUILD7.TMP\n"
              "end\n");
  }
  void ExpectTidy() {
    for (const char* name :
         {"REBUILD.JNL", "REBUILD2.TMP", "REBUILD5.TMP", "REBUILD6.TMP", "REBUILD7.TMP"})
      EXPECT_FALSE(OutputExists(name)) << name;
  }
};

TEST_F(RebuildJournalTest, FinishedWhenItCanBe) {
  CutShort();
  EXPECT_EQ(builder::FinishInterruptedRebuild(machine.files(), conference),
            "a rebuild cut short was finished (NEWS.ASC, NEWS.ANS, FLASH.TXT)");
  EXPECT_EQ(Output("NEWS.ASC"), "new ascii");
  EXPECT_EQ(Output("NEWS.ANS"), "new ansi");
  EXPECT_FALSE(OutputExists("FLASH.TXT"));
  ExpectTidy();
}

TEST_F(RebuildJournalTest, UndoneWhenAReplacementIsRefused) {
  CutShort();
  machine.SetFiles(std::make_unique<RefusedAnsi>(Disk()));
  const std::string done = builder::FinishInterruptedRebuild(machine.files(), conference);
  EXPECT_EQ(done.rfind("a rebuild cut short was undone, the old files kept (NEWS.ASC, NEWS.ANS, "
                       "FLASH.TXT; ",
                       0),
            0u)
      << done;
  EXPECT_EQ(Output("NEWS.ASC"), "old ascii");
  EXPECT_EQ(Output("NEWS.ANS"), "old ansi");
  EXPECT_EQ(Output("FLASH.TXT"), "old notice");
  ExpectTidy();
}

// Written whole or not at all: a journal without its last line names nothing.
TEST_F(RebuildJournalTest, AJournalThatIsNotWholeChangesNoOutput) {
  CutShort();
  dir.Write("NEWS/REBUILD.JNL",
            "inkpost rebuild journal\nput NEWS.ASC REBUILD1.TMP REBUILD5.TMP\n");
  const std::string done = builder::FinishInterruptedRebuild(machine.files(), conference);
  EXPECT_NE(done.find("a journal that cannot be read"), std::string::npos) << done;
  EXPECT_EQ(Output("NEWS.ANS"), "old ansi");
  EXPECT_EQ(Output("FLASH.TXT"), "old notice");
  EXPECT_FALSE(OutputExists("REBUILD.JNL"));
}

// The door's next rebuild puts it right first, and the call log says so.
TEST_F(RebuildJournalTest, TheNextRebuildFinishesItAndLogsIt) {
  CutShort();
  WriteMessages(ThreeMessages());
  Rebuild();
  bool logged = false;
  for (const std::string& line : machine.journal_.lines)
    logged = logged || line.find(
                           "a rebuild cut short was finished (NEWS.ASC, NEWS.ANS, "
                           "FLASH.TXT)") != std::string::npos;
  EXPECT_TRUE(logged);
  ExpectTidy();
}

}  // namespace
}  // namespace inkpost::testing
