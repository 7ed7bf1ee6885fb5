// Both bulletins of two messages in each layout, against files of the bytes
// worked out by hand from the layouts' tables (tests/builder/expected/): a
// message without text, and one of three lines with a blank one between.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "support/builder_fixture.h"

namespace inkpost::testing {
namespace {

std::string Expected(const std::string& name) {
  std::ifstream in(std::string(INKPOST_TESTS_DIR) + "/builder/expected/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Layout {
  std::int16_t outputStyle;
  const char* file;
};
void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.file; }

class LayoutBytesTest : public BuilderTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(LayoutBytesTest, BothBulletinsAreTheBytesWorkedOutByHand) {
  conference.outputStyle = GetParam().outputStyle;
  auto messages = ThreeMessages();
  messages.pop_back();
  WriteMessages(messages);
  Rebuild();
  EXPECT_EQ(Output("NEWS.ASC"), Expected(std::string(GetParam().file) + ".asc"));
  EXPECT_EQ(Output("NEWS.ANS"), Expected(std::string(GetParam().file) + ".ans"));
}

INSTANTIATE_TEST_SUITE_P(EachLayout, LayoutBytesTest,
                         ::testing::Values(Layout{1, "plain"}, Layout{2, "newspaper"},
                                           Layout{3, "printer_paper"}, Layout{4, "banner"}),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace inkpost::testing
