#include "common/text.h"

#include <gtest/gtest.h>

namespace inkpost::common {
namespace {

TEST(TextTest, DecimalTextHasALeadingBlankUnlessNegative) {
  EXPECT_EQ(DecimalText(0), " 0");
  EXPECT_EQ(DecimalText(45), " 45");
  EXPECT_EQ(DecimalText(-3), "-3");
}

TEST(TextTest, ReadIntegerRoundsHalfToEven) {
  struct Case {
    const char* text;
    long long value;
  } cases[] = {
      {"7", 7},     {"  42xyz", 42}, {"-1", -1}, {"", 0},
      {"abc", 0},   {" .5", 0},      {"1.5", 2}, {"2.5", 2},
      {"-2.5", -2}, {"+3", 3},       {"- 3", 0}, {"12.51", 13},
      {"58.5", 58}, {"59.5", 60},    {"1 2", 1}, {"99999999999999999999999", 9000000000000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextTest, RoundHalfEvenOnTheEdges) {
  struct Case {
    double value;
    long long rounded;
  } cases[] = {
      {0.49999999999999994, 0},  // adding a half first would give 1
      {-0.5, 0},
      {-1.5, -2},
      {-3.5, -4},
      {-2.51, -3},
      {4503599627370497.0, 4503599627370497},  // 2^52 + 1: already whole
      {-1e300, -9000000000000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST(TextTest, HalfToEvenDivision) {
  EXPECT_EQ(HalfToEven(63, 2), 32);  // 31.5
  EXPECT_EQ(HalfToEven(65, 2), 32);  // 32.5
  EXPECT_EQ(HalfToEven(68, 2), 34);
  EXPECT_EQ(HalfToEven(37, 2), 18);  // 18.5
  EXPECT_EQ(HalfToEven(-3, 2), -2);  // -1.5
}

TEST(TextTest, FixedFieldsPadAndCut) {
  EXPECT_EQ(FixedField("AB", 4), "AB  ");
  EXPECT_EQ(FixedField("ABCDEF", 4), "ABCD");
  EXPECT_EQ(TrimTrailingBlanks("A B  "), "A B");
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_TRUE(IsBlank(""));
  EXPECT_FALSE(IsBlank("  x"));
}

TEST(TextTest, StripTrailingCountsAZeroByteAtTheEndAsBlank) {
  const struct {
    std::string text;
    std::string result;
  } kCases[] = {
      {std::string("AB \0", 4), "AB"},
      {"AB  ", "AB"},
      {"", ""},
      {std::string(1, '\0'), ""},
      {std::string("A\0B", 3), std::string("A\0B", 3)},
      {std::string("A\0\0", 3), std::string("A\0", 2)},
      {"  ", ""},
      {" A", " A"},
  };
  for (const auto& c : kCases) EXPECT_EQ(StripTrailing(c.text), c.result);
}

TEST(TextTest, TwoDigitsOfDateAndTimeFields) {
  const struct {
    int value;
    const char* text;
  } kCases[] = {{0, "00"}, {7, "07"}, {59, "59"}, {99, "99"}, {2027, "27"}, {100, "00"}};
  for (const auto& c : kCases) EXPECT_EQ(TwoDigits(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace inkpost::common
