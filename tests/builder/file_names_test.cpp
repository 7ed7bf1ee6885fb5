#include "builder/file_names.h"

#include <gtest/gtest.h>

#include "builder/block_text.h"

namespace inkpost::builder {
namespace {

TEST(IsValidFileName, PlainDosNamesOnly) {
  const struct {
    const char* name;
    bool valid;
  } kCases[] = {
      {"NEWS.ASC    ", true},  {"A", true},
      {"B-1_X~$.TXT", true},   {"12345678.123", true},
      {"news.ans", true},      {"", false},
      {"            ", false}, {"NEWS?.ASC", false},
      {"*.ANS", false},        {"..\\X.ANS", false},
      {"SUB\\N.ANS", false},   {"C:NEWS.ANS", false},
      {"MY NEWS.TXT", false},  {"123456789.A", false},
      {"NEWS.ANSI", false},    {"NEWS.", false},
      {".ANS", false},         {"..", false},
      {"A.B.C", false},        {"TAB\t.TXT", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
}

TEST(ClosingCharacter, OnlyByteCodes) {
  EXPECT_EQ(ClosingCharacter(12), "\f");
  EXPECT_EQ(ClosingCharacter(26), "\x1a");
  EXPECT_EQ(ClosingCharacter(0), "");
  EXPECT_EQ(ClosingCharacter(-1), "");
  EXPECT_EQ(ClosingCharacter(300), "");
}

}  // namespace
}  // namespace inkpost::builder
