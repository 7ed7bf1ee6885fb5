#include "setup/config_editor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "setup/demo_board.h"
#include "support/temp_dir.h"

namespace inkpost::setup {
namespace {

const FieldSpec* Field(const std::string& name) { return FindField(name); }

TEST(ConfigEditorTest, CreateMakes101RecordsOf161Bytes) {
  testing::TempDir dir;
  ASSERT_TRUE(CreateConfigFile(dir.File("QUARV.CNF"), false).ok());
  const std::string bytes = dir.Read("QUARV.CNF");
  ASSERT_EQ(bytes.size(), 101u * 161u);
  EXPECT_EQ(bytes.substr(0, 117), std::string(117, ' '));
  EXPECT_EQ(bytes.substr(119, 2), std::string(2, '\0'));
  EXPECT_EQ(CreateConfigFile(dir.File("QUARV.CNF"), false).status, Status::kRefused);
}

TEST(ConfigEditorTest, SetTouchesOnlyTheNamedFieldsOfOneRecord) {
  testing::TempDir dir;
  std::string file;
  for (int i = 0; i < 101 * 161; ++i) file += static_cast<char>('!' + i % 90);
  dir.Write("QUARV.CNF", file);
  ASSERT_TRUE(SetConference(dir.File("QUARV.CNF"), 5,
                            {{Field("style"), "2"}, {Field("sysop"), "Night Desk"}})
                  .ok());
  std::string expected = file;
  expected[5 * 161 + 145] = 2;
  expected[5 * 161 + 146] = 0;
  expected.replace(5 * 161 + 121, 20, "Night Desk          ");
  EXPECT_EQ(dir.Read("QUARV.CNF"), expected);

  ASSERT_TRUE(SetBoardName(dir.File("QUARV.CNF"), "Night Owl BBS").ok());
  expected.replace(100 * 161, 30, "Night Owl BBS                 ");
  EXPECT_EQ(dir.Read("QUARV.CNF"), expected);
}

// Each value against what the door does with it: the layouts it builds (1-4),
// the notice widths it knows, the numbers it gives (0 to 32767, after which
// the counter starts again at 1), plain 8.3 names that are not its own message files.
TEST(ConfigEditorTest, EachFieldTakesWhatTheDoorAcceptsAndRefusesTheRest) {
  struct Case {
    const char* field;
    std::string value;
    bool accepted;
  };
  const Case kCases[] = {
      {"style", "1", true},
      {"style", "4", true},
      {"style", "0", true},  // no bulletins: the notice files only
      {"style", "5", false},
      {"style", "9", false},
      {"style", "", false},
      {"style", "2x", false},
      {"notice-width", "0", true},
      {"notice-width", "40", true},
      {"notice-width", "60", true},
      {"notice-width", "50", false},
      {"notice-width", "-40", false},
      {"next-message", "0", true},
      {"next-message", "32767", true},
      {"next-message", "-5", false},
      {"next-message", "32768", false},
      {"next-message", "40000", false},
      {"message-count", "0", true},
      {"message-count", "-1", false},
      {"color-line1", "0", true},
      {"color-line1", "255", true},
      {"color-line1", "256", false},
      {"trailer", "12", true},
      {"trailer", "12x", false},
      {"name", std::string(25, 'N'), true},
      {"name", std::string(26, 'N'), false},
      {"name", "Caf\xc3\xa9 Talk", true},     // UTF-8, one CP437 byte for the é
      {"name", "Caf\x82 Talk", true},         // already CP437
      {"name", "Smile \xe2\x98\x83", false},  // a snowman: no CP437 form
      {"name", "Tab\there", false},
      {"sysop", std::string(21, 'S'), false},
      {"dir", std::string(44, 'D'), true},  // missing: a warning only
      {"dir", std::string(45, 'D'), false},
      {"dir", "", false},
      {"dir", "C:\\NEWS\x01", false},
      {"ascii-bulletin", "NEWS.ASC", true},
      {"ascii-bulletin", "NEWSLETT.ASC", true},
      {"ascii-bulletin", "NEWSLETTE.ASC", false},
      {"ascii-bulletin", "NEWS.ASCI", false},
      {"ascii-bulletin", "NEWS BUL", false},
      {"ascii-bulletin", "..\\NEWS.ASC", false},
      {"ascii-bulletin", "C:NEWS.ASC", false},
      {"ascii-bulletin", "*.ASC", false},
      {"ascii-bulletin", "QUARV.WP", false},
      {"ansi-bulletin", "test1.wp", false},
      {"ansi-bulletin", "", false},
      {"ansi-notice", "", true},
      {"ansi-notice", "QUARV.LCK", false},
      {"ascii-notice", "NOTICE.ASC", true},
      {"ascii-notice", "NOTICE.", false},
  };
  testing::TempDir dir;
  ASSERT_TRUE(CreateConfigFile(dir.File("QUARV.CNF"), false).ok());
  for (const Case& c : kCases) {
    const std::string before = dir.Read("QUARV.CNF");
    const Outcome o = SetConference(dir.File("QUARV.CNF"), 3, {{Field(c.field), c.value}});
    EXPECT_EQ(o.status, c.accepted ? Status::kDone : Status::kRefused)
        << c.field << " " << c.value << ": " << o.message;
    if (!c.accepted) {
      EXPECT_EQ(dir.Read("QUARV.CNF"), before) << c.field << " " << c.value;
    }
  }
}

TEST(ConfigEditorTest, TypedTextIsStoredInTheBoardsCharacterSet) {
  testing::TempDir dir;
  ASSERT_TRUE(CreateConfigFile(dir.File("QUARV.CNF"), false).ok());
  ASSERT_TRUE(
      SetConference(dir.File("QUARV.CNF"), 0, {{Field("name"), "Caf\xc3\xa9 \xe2\x95\x90"}}).ok());
  EXPECT_EQ(dir.Read("QUARV.CNF").substr(0, 25), "Caf\x82 \xcd" + std::string(19, ' '));
  EXPECT_EQ(SetBoardName(dir.File("QUARV.CNF"), "Bar\x07").status, Status::kRefused);
}

TEST(ConfigEditorTest, OneBadValueAmongGoodOnesWritesNothing) {
  testing::TempDir dir;
  ASSERT_TRUE(CreateConfigFile(dir.File("QUARV.CNF"), false).ok());
  const std::string before = dir.Read("QUARV.CNF");
  const Outcome o = SetConference(
      dir.File("QUARV.CNF"), 3,
      {{Field("style"), "1"}, {Field("name"), "Good"}, {Field("notice-width"), "50"}});
  EXPECT_EQ(o.status, Status::kRefused);
  EXPECT_NE(o.message.find("--notice-width"), std::string::npos) << o.message;
  EXPECT_EQ(dir.Read("QUARV.CNF"), before);
  EXPECT_EQ(SetBoardName(dir.File("QUARV.CNF"), std::string(31, 'B')).status, Status::kRefused);
  EXPECT_EQ(dir.Read("QUARV.CNF"), before);
}

TEST(ConfigEditorTest, AMissingDirectoryIsStoredWithAWarning) {
  testing::TempDir dir;
  ASSERT_TRUE(CreateConfigFile(dir.File("QUARV.CNF"), false).ok());
  Outcome missing = SetConference(dir.File("QUARV.CNF"), 0, {{Field("dir"), "NEWS\\MAIN"}});
  EXPECT_TRUE(missing.ok());
  ASSERT_EQ(missing.warnings.size(), 1u);
  EXPECT_NE(missing.warnings[0].find("NEWS\\MAIN"), std::string::npos);
  EXPECT_EQ(dir.Read("QUARV.CNF").substr(25, 9), "NEWS\\MAIN");

  // Relative to the board, matched in any letter case, as the door opens it.
  std::filesystem::create_directories(dir.File("news/Main"));
  Outcome present = SetConference(dir.File("QUARV.CNF"), 0, {{Field("dir"), "NEWS\\MAIN"}});
  EXPECT_TRUE(present.ok());
  EXPECT_TRUE(present.warnings.empty());
}

// With the conference in the board directory, a bulletin could be written
// over the files the door starts from.
TEST(ConfigEditorTest, NoFileOfTheConferenceMayBeOneTheDoorReads) {
  testing::TempDir board;
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  const std::string cnf = board.File("QUARV.CNF");
  const std::string before = board.Read("QUARV.CNF");
  for (const auto& [field, name] :
       std::vector<std::pair<std::string, std::string>>{{"ascii-bulletin", "door.sys"},
                                                        {"ansi-bulletin", "DOOR.CNF"},
                                                        {"ansi-notice", "KOVBBS.CNF"},
                                                        {"ascii-notice", "Quarv.Cnf"}}) {
    const Outcome o = SetConference(cnf, 0, {{Field("dir"), "."}, {Field(field), name}});
    EXPECT_EQ(o.status, Status::kRefused) << field << " " << name;
    EXPECT_NE(o.message.find("a file the door reads"), std::string::npos) << o.message;
  }
  EXPECT_EQ(board.Read("QUARV.CNF"), before);
  EXPECT_TRUE(SetConference(cnf, 0, {{Field("dir"), "."}}).ok());
}

TEST(ConfigEditorTest, AMissingFileIsAFailureNotARefusal) {
  testing::TempDir dir;
  EXPECT_EQ(SetConference(dir.File("QUARV.CNF"), 0, {{Field("style"), "1"}}).status,
            Status::kFailed);
  EXPECT_EQ(SetBoardName(dir.File("QUARV.CNF"), "Board").status, Status::kFailed);
}

}  // namespace
}  // namespace inkpost::setup
