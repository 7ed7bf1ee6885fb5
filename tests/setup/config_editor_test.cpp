#include "setup/config_editor.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace inkpost::setup {
namespace {

const FieldSpec* Field(const std::string& name) {
  for (const auto& f : ConferenceFields())
    if (name == f.option) return &f;
  return nullptr;
}

TEST(ConfigEditorTest, CreateMakes101RecordsOf161Bytes) {
  testing::TempDir dir;
  ASSERT_EQ(CreateConfigFile(dir.File("QUARV.CNF"), false), "");
  const std::string bytes = dir.Read("QUARV.CNF");
  ASSERT_EQ(bytes.size(), 101u * 161u);
  EXPECT_EQ(bytes.substr(0, 117), std::string(117, ' '));
  EXPECT_EQ(bytes.substr(119, 2), std::string(2, '\0'));
  EXPECT_NE(CreateConfigFile(dir.File("QUARV.CNF"), false), "");
}

TEST(ConfigEditorTest, SetTouchesOnlyTheNamedFieldsOfOneRecord) {
  testing::TempDir dir;
  std::string file;
  for (int i = 0; i < 101 * 161; ++i) file += static_cast<char>('!' + i % 90);
  dir.Write("QUARV.CNF", file);
  ASSERT_EQ(SetConference(dir.File("QUARV.CNF"), 5,
                          {{Field("style"), "2"}, {Field("sysop"), "Night Desk"}}),
            "");
  std::string expected = file;
  expected[5 * 161 + 145] = 2;
  expected[5 * 161 + 146] = 0;
  expected.replace(5 * 161 + 121, 20, "Night Desk          ");
  EXPECT_EQ(dir.Read("QUARV.CNF"), expected);

  ASSERT_EQ(SetBoardName(dir.File("QUARV.CNF"), "Night Owl BBS"), "");
  expected.replace(100 * 161, 30, "Night Owl BBS                 ");
  EXPECT_EQ(dir.Read("QUARV.CNF"), expected);
}

TEST(ConfigEditorTest, BadValuesAreRefusedBeforeAnythingIsWritten) {
  testing::TempDir dir;
  ASSERT_EQ(CreateConfigFile(dir.File("QUARV.CNF"), false), "");
  const std::string before = dir.Read("QUARV.CNF");
  for (const FieldChange& bad : std::vector<FieldChange>{{Field("name"), std::string(26, 'N')},
                                                         {Field("color-line1"), "256"},
                                                         {Field("next-message"), "40000"},
                                                         {Field("trailer"), "12x"},
                                                         {Field("style"), ""}}) {
    EXPECT_NE(SetConference(dir.File("QUARV.CNF"), 3, {{Field("style"), "1"}, bad}), "")
        << bad.field->option;
  }
  EXPECT_EQ(dir.Read("QUARV.CNF"), before);
  EXPECT_NE(SetBoardName(dir.File("QUARV.CNF"), std::string(31, 'B')), "");
}

}  // namespace
}  // namespace inkpost::setup
