// No bulletin or notice file may be one the door itself writes or locks in
// its directory: a rebuild would delete or replace it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "common/text.h"
#include "records/conference_record.h"
#include "setup/board_check.h"
#include "setup/config_editor.h"
#include "setup/demo_board.h"
#include "support/temp_dir.h"

namespace inkpost::setup {
namespace {

Outcome SetName(const std::string& cnf, const std::string& dir, const char* field,
                const std::string& name) {
  return SetConference(cnf, 0, {{FindField("dir"), dir}, {FindField(field), name}});
}

TEST(ConfigDoorFilesTest, TheDoorsOwnFilesAreRefusedInItsDirectory) {
  testing::TempDir board;
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  const std::string cnf = board.File("QUARV.CNF");
  ::unsetenv("INKPOST_LOG");
  const std::string before = board.Read("QUARV.CNF");
  const struct {
    const char* field;
    const char* name;
    const char* said;
  } kRefused[] = {
      {"ascii-bulletin", "INKPOST.LOG", "the call log"},
      {"ansi-notice", "inkpost.log", "the call log"},
      {"ansi-bulletin", "WORK.LCK", "a working file"},
      {"ascii-notice", "WORK3.LCK", "a working file"},
      {"ascii-bulletin", "HEADLINE.TXT", "a working file"},
      {"ascii-bulletin", "headli12.txt", "a working file"},
      {"ansi-bulletin", "show0b.ans", "a working file"},
      {"ansi-notice", "MSG.TXT", "a working file"},
      {"ascii-notice", "SHOW7.ASC", "a working file"},
      {"ascii-notice", "REBUILD.LCK", "a file of the news messages"},
      {"ascii-bulletin", "REBUILD6.TMP", "a file of the news messages"},
      {"ansi-bulletin", "QUARV.LCK", "a file of the news messages"},
  };
  for (const auto& c : kRefused) {
    const Outcome o = SetName(cnf, ".", c.field, c.name);
    EXPECT_EQ(o.status, Status::kRefused) << c.name;
    EXPECT_NE(o.message.find(c.said), std::string::npos) << c.name << ": " << o.message;
  }
  EXPECT_EQ(board.Read("QUARV.CNF"), before);

  // Names like them that no door makes, and the same names elsewhere, are fine.
  for (const char* name : {"SHOWS.ANS", "HEADLINE.ANS", "WORK.TXT", "MSG12.ANS"})
    EXPECT_TRUE(SetName(cnf, ".", "ascii-bulletin", name).ok()) << name;
  EXPECT_TRUE(SetName(cnf, "MAIN", "ascii-bulletin", "HEADLINE.TXT").ok());
  EXPECT_TRUE(SetName(cnf, "MAIN", "ascii-bulletin", "INKPOST.LOG").ok());

  // The log INKPOST_LOG names, wherever it is.
  ::setenv("INKPOST_LOG", "MAIN/calls.txt", 1);
  const Outcome o = SetName(cnf, "MAIN", "ansi-notice", "CALLS.TXT");
  ::unsetenv("INKPOST_LOG");
  EXPECT_EQ(o.status, Status::kRefused);
  EXPECT_NE(o.message.find("the call log"), std::string::npos) << o.message;
}

// A record another program wrote with such a name: check says so.
TEST(ConfigDoorFilesTest, CheckFindsADoorsOwnFileAsAnOutput) {
  testing::TempDir board;
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  const std::string cnf = board.File("QUARV.CNF");
  std::string bytes;
  ASSERT_TRUE(ReadRecord(cnf, 1, bytes).ok());
  records::ConferenceRecord r =
      records::DecodeConferenceRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  r.conferenceDir = common::FixedField(".", 44);
  r.asciiNoticeFile = common::FixedField("WORK.LCK", 12);
  records::EncodeConferenceRecord(r, reinterpret_cast<std::uint8_t*>(bytes.data()));
  ASSERT_TRUE(WriteRecord(cnf, 1, bytes).ok());
  bool found = false;
  for (const std::string& finding : CheckBoard(board.path()))
    found = found || finding.find(
                         "\"WORK.LCK\" is a working file the door makes in its "
                         "directory: a rebuild is refused") != std::string::npos;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace inkpost::setup
