#include "web/atom_feed.h"

#include <gtest/gtest.h>

namespace inkpost::web {
namespace {

TEST(Rfc3339, LocalTimeWithItsOffset) {
  const platform::DateTime evening{2026, 12, 31, 23, 15, 0};
  const struct {
    int offset;
    std::string text;
  } kCases[] = {
      {0, "2026-12-31T23:15:00+00:00"},
      {3600, "2026-12-31T23:15:00+01:00"},
      {-5 * 3600, "2026-12-31T23:15:00-05:00"},
      {5 * 3600 + 30 * 60, "2026-12-31T23:15:00+05:30"},     // India
      {-(3 * 3600 + 30 * 60), "2026-12-31T23:15:00-03:30"},  // Newfoundland
  };
  for (const auto& c : kCases) EXPECT_EQ(Rfc3339(evening, c.offset), c.text) << c.offset;
  // A damaged header's date is brought into the ranges the format allows.
  EXPECT_EQ(Rfc3339({2026, 0, 0, 31, 63, 62}, 0), "2026-01-01T23:59:59+00:00");
  // Days a month does not have: its last day, leap years counted.
  EXPECT_EQ(Rfc3339({2025, 2, 31, 12, 0, 0}, 0), "2025-02-28T12:00:00+00:00");
  EXPECT_EQ(Rfc3339({2024, 2, 30, 12, 0, 0}, 0), "2024-02-29T12:00:00+00:00");
  EXPECT_EQ(Rfc3339({2100, 2, 29, 12, 0, 0}, 0), "2100-02-28T12:00:00+00:00");
  EXPECT_EQ(Rfc3339({2026, 4, 31, 12, 0, 0}, 0), "2026-04-30T12:00:00+00:00");
}

TEST(StableId, TheSameWordsTheSameId) {
  const std::string id = StableId({"inkpost", "Harbour Lights BBS", "0", "12"});
  EXPECT_EQ(id, StableId({"inkpost", "Harbour Lights BBS", "0", "12"}));
  // urn:uuid:xxxxxxxx-xxxx-8xxx-[89ab]xxx-xxxxxxxxxxxx
  ASSERT_EQ(id.size(), 45u);
  EXPECT_EQ(id.substr(0, 9), "urn:uuid:");
  EXPECT_EQ(id[9 + 14], '8');
  EXPECT_NE(std::string("89ab").find(id[9 + 19]), std::string::npos);
  for (const auto& other : {StableId({"inkpost", "Harbour Lights BBS", "1", "12"}),
                            StableId({"inkpost", "Harbour Lights BBS", "0", "13"}),
                            StableId({"inkpost", "Harbour Lights BBS0", "", "12"})})
    EXPECT_NE(id, other);
}

TEST(AtomFeedXml, TextIsEscaped) {
  Feed feed;
  feed.bbsName = "Fish & Chips <BBS>";
  feed.author = "Sysop";
  feed.entries.push_back({3, "", "a < b & c", {2026, 1, 2, 3, 4, 6}, 0, ""});
  const std::string xml = AtomFeedXml(feed);
  EXPECT_NE(xml.find("<title>Fish &amp; Chips &lt;BBS&gt;: </title>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<content type=\"text\">a &lt; b &amp; c</content>"), std::string::npos);
  // An entry needs a title: a message without a headline is named by its number.
  EXPECT_NE(xml.find("<title>Message 3</title>"), std::string::npos);
}

TEST(AtomFeedXml, ABoardWithoutANameIsTitledByTheConference) {
  Feed feed;
  feed.conferenceName = "Main Board";
  feed.author = "Sysop";
  EXPECT_NE(AtomFeedXml(feed).find("  <title>Main Board</title>\n"), std::string::npos);
}

}  // namespace
}  // namespace inkpost::web
