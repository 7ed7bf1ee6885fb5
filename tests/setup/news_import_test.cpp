#include "setup/news_import.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/linux/xml_document.h"
#include "setup/demo_board.h"
#include "setup/feed_dates.h"
#include "setup/feed_entries.h"
#include "setup/feed_message.h"
#include "setup/html_text.h"
#include "support/temp_dir.h"

namespace inkpost::setup {
namespace {

const std::string kBlank(60, ' ');

TEST(NewsImportTest, HtmlBecomesLinesOfText) {
  struct Case {
    const char* what;
    const char* html;
    const char* text;
  };
  const Case kCases[] = {
      {"paragraphs with one blank line between", "<p>One</p>\n\n<P>Two</P>", "One\n\nTwo\n"},
      {"a line break is a line, two leave one blank", "a<br>b<br/><br />c", "a\nb\n\nc\n"},
      {"white space made one blank", "  lots \t of\n\n  space  ", "lots of space\n"},
      {"named, decimal and hex entities", "&lt;&amp;&gt; &eacute;&#233;&#xE9; &mdash;",
       "<&> \xc3\xa9\xc3\xa9\xc3\xa9 \xe2\x80\x94\n"},
      {"an entity not known, or a bare &, stays", "&bogus; R&D", "&bogus; R&D\n"},
      {"a code point that is none is U+FFFD", "&#0;&#xD800;&#x110000;",
       "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\n"},
      {"a no-break space is a blank", "120&nbsp;km", "120 km\n"},
      {"scripts and styles go, markup in them too",
       "a<script>x('<p>no</p>')</script>b<style>p{}</style>c<SCRIPT src=x></SCRIPT>d", "abcd\n"},
      {"a script never closed takes the rest", "a<script>var x;", "a\n"},
      {"comments go, CDATA is text", "a<!-- <p>x</p> -->b<![CDATA[<c>]]>", "ab<c>\n"},
      {"list items each on a line", "<ul><li>one</li><li>two</li></ul>after",
       "- one\n- two\n\nafter\n"},
      {"attributes with > in quotes", "<a href=\"x>y\" title='>'>link</a>", "link\n"},
      {"a < that opens no tag is text", "1 < 2", "1 < 2\n"},
      {"XHTML with its prefix", "<h:p>one</h:p><h:p>two</h:p>", "one\n\ntwo\n"},
      {"control characters go",
       "a\x01"
       "b\x7f"
       "c",
       "abc\n"},
      {"nothing", "<p></p>", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(HtmlText(c.html), c.text) << c.what;
  EXPECT_EQ(PlainText("  one  line \n\n\n\n two\n"), "one line\n\ntwo\n");
}

TEST(NewsImportTest, HeadlinesFitTwentyFiveCutAtAWord) {
  struct Case {
    std::string title;
    std::string headline;
  };
  const Case kCases[] = {
      {"Exactly twenty-five chars", "Exactly twenty-five chars"},
      // The blank at the 23rd character ends the words that fit.
      {"Twenty-two characters! and more", "Twenty-two characters!..."},
      {"A few short words then a longer one", "A few short words then..."},
      {"Supercalifragilisticexpialidocious", "Supercalifragilisticex..."},
      {"Trailing blanks go      ", "Trailing blanks go"},
  };
  for (const Case& c : kCases) EXPECT_EQ(FittedHeadline(c.title), c.headline) << c.title;

  FeedEntry entry;
  entry.title = {
      "Caf\xc3\xa9 \xe2\x80\x9c"
      "big\xe2\x80\x9d \xe2\x80\xa6 and more words here",
      false};
  // The ellipsis is three characters once plain: the headline is fitted after.
  EXPECT_EQ(MessageOf(entry).headline, "Caf\x82 \"big\" ... and...");
  entry.title = {"", false};
  EXPECT_EQ(MessageOf(entry).headline, "(untitled)");
}

TEST(NewsImportTest, TextThatDoesNotFitEndsInALineThatSaysSo) {
  const auto lines = [](int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
  };
  FeedEntry entry;
  entry.link = "https://example.org/a";
  entry.body = {lines(98), false};
  // 98 lines and the link: all of it.
  FeedMessage m = MessageOf(entry);
  ASSERT_EQ(m.lines.size(), 99u);
  EXPECT_EQ(m.lines[97], "line 98");
  EXPECT_EQ(m.lines[98], "https://example.org/a");

  entry.body = {lines(99), false};
  m = MessageOf(entry);
  ASSERT_EQ(m.lines.size(), 99u);
  EXPECT_EQ(m.lines[96], "line 97");
  EXPECT_EQ(m.lines[97], kContinuedWithLink);
  EXPECT_EQ(m.lines[98], "https://example.org/a");

  // A blank line is never the last before the continuation.
  entry.body = {lines(96) + "\n" + lines(5), false};
  m = MessageOf(entry);
  EXPECT_EQ(m.lines[95], "line 96");
  EXPECT_EQ(m.lines[96], kContinuedWithLink);

  // No link: the last line says only that it goes on. A long link takes
  // lines of 60 of its own.
  entry.link.clear();
  entry.body = {lines(150), false};
  m = MessageOf(entry);
  ASSERT_EQ(m.lines.size(), 99u);
  EXPECT_EQ(m.lines[98], kContinued);
  entry.link = "https://example.org/" + std::string(100, 'x');
  entry.body = {"<p>a</p><p>b</p>", true};
  m = MessageOf(entry);
  EXPECT_EQ(m.lines, (std::vector<std::string>{"a", kBlank, "b", entry.link.substr(0, 60),
                                               entry.link.substr(60, 60)}));
}

TEST(NewsImportTest, FeedDatesAsSecondsSince1970) {
  // 2026-12-31 23:15:00 UTC is 1798758900 seconds after 1970 began.
  constexpr std::int64_t kMoment = 1798758900;
  EXPECT_EQ(Rfc3339Seconds("2026-12-31T23:15:00Z"), kMoment);
  EXPECT_EQ(Rfc3339Seconds(" 2027-01-01T00:15:00.123+01:00 "), kMoment);
  EXPECT_EQ(Rfc3339Seconds("2026-12-31t18:15:00-05:00"), kMoment);
  for (const char* bad : {"2026-12-31", "2026-12-31T23:15:00", "2026-13-01T00:00:00Z",
                          "2026-12-31T23:15:00+0100", "yesterday"})
    EXPECT_FALSE(Rfc3339Seconds(bad)) << bad;
  EXPECT_EQ(Rfc822Seconds("Thu, 31 Dec 2026 23:15:00 GMT"), kMoment);
  EXPECT_EQ(Rfc822Seconds("1 Jan 2027 00:15:00 +0100"), kMoment);
  EXPECT_EQ(Rfc822Seconds("Thu, 31 dec 26 18:15 EST"), kMoment);
  EXPECT_EQ(Rfc822Seconds("Thu, 31 Dec 2026 15:15:00 PST"), kMoment);
  for (const char* bad : {"31 Foo 2026 23:15:00 GMT", "31 Dec 2026", "31 Dec 2026 23:15:00 XYZ",
                          "31 Dec 2026 25:15:00 GMT", ""})
    EXPECT_FALSE(Rfc822Seconds(bad)) << bad;
}

Feed Read(const std::string& xml, std::string* why = nullptr) {
  platform::XmlElement root;
  Feed feed;
  std::string problem = platform::ParseXml(xml, {}, root);
  if (problem.empty()) problem = FeedOf(xml, root, feed);
  if (why) *why = problem;
  return feed;
}

TEST(NewsImportTest, TheThreeKindsOfFeedAreRead) {
  const Feed rdf = Read(
      "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' "
      "xmlns='http://purl.org/rss/1.0/' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
      "<channel rdf:about='https://x.example/'><title>X</title></channel>"
      "<item rdf:about='https://x.example/1'><title>One</title><link>https://x.example/1</link>"
      "<description>&lt;b&gt;Bold&lt;/b&gt;</description><dc:date>2026-12-31T23:15:00Z</dc:date>"
      "</item></rdf:RDF>");
  EXPECT_EQ(rdf.format, "RSS 1.0");
  ASSERT_EQ(rdf.entries.size(), 1u);
  EXPECT_EQ(rdf.entries[0].key, "https://x.example/1");
  EXPECT_EQ(rdf.entries[0].published, 1798758900);
  EXPECT_EQ(MessageOf(rdf.entries[0]).lines,
            (std::vector<std::string>{"Bold", "https://x.example/1"}));

  // Atom's XHTML content is read as markup; an entry without an id goes by
  // its link, one with neither is skipped, a second of one id is the same entry.
  const Feed atom = Read(
      "<feed xmlns='http://www.w3.org/2005/Atom'>"
      "<entry><title type='xhtml'><div xmlns='http://www.w3.org/1999/xhtml'>A <b>bold</b> "
      "title</div></title><link href='https://a.example/1'/>"
      "<content type='xhtml'><div xmlns='http://www.w3.org/1999/xhtml'><p>One &amp; "
      "two</p><p>Three</p></div></content><updated>2026-12-31T23:15:00Z</updated></entry>"
      "<entry><title>Nothing to go by</title></entry></feed>");
  ASSERT_EQ(atom.entries.size(), 1u);
  EXPECT_EQ(atom.entries[0].key, "https://a.example/1");
  EXPECT_EQ(atom.entries[0].published, 1798758900);
  const FeedMessage m = MessageOf(atom.entries[0]);
  EXPECT_EQ(m.headline, "A bold title");
  EXPECT_EQ(m.lines,
            (std::vector<std::string>{"One & two", kBlank, "Three", "https://a.example/1"}));
  ASSERT_EQ(atom.skipped.size(), 1u);
  EXPECT_EQ(atom.skipped[0], "entry 2 (\"Nothing to go by\") has no id and no link: skipped");

  std::string why;
  Read("<html><body/></html>", &why);
  EXPECT_EQ(why, "not an Atom or RSS feed (its first element is <html>)");
  std::string deep;
  for (int i = 0; i < 65; ++i) deep += "<a>";
  Read("<feed xmlns='http://www.w3.org/2005/Atom'>" + deep, &why);
  EXPECT_EQ(why, "elements nested deeper than 64 (line 1)");
}

// A feed larger than what a conference remembers: its newest are taken,
// every one it still lists is kept as the most lately seen, so no entry
// comes back once ids of other feeds have been added.
TEST(NewsImportTest, AFeedLongerThanTheIdsKeptNeverComesBack) {
  testing::TempDir board;
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  board.Write("MAIN/QUARV.WP", "");
  std::string xml = "<feed xmlns='http://www.w3.org/2005/Atom'>";
  std::string ids;
  for (int n = 1002; n >= 0; --n) {
    xml += "<entry><title>E" + std::to_string(n) + "</title><id>e" + std::to_string(n) +
           "</id><published>2026-01-01T00:00:00Z</published></entry>";
  }
  xml += "</feed>";
  // Imported before: e3 to e1001, then five of another feed.
  for (int n = 3; n <= 1001; ++n) ids += "e" + std::to_string(n) + "\n";
  for (int n = 1; n <= 5; ++n) ids += "other" + std::to_string(n) + "\n";
  board.Write("MAIN/FEEDIDS.TXT", ids);
  board.Write("feed.xml", xml);

  const NewsTarget target{board.path(), {0}};
  ImportOptions options;
  options.source = board.File("feed.xml");
  std::ostringstream out;
  Outcome o = ImportNews(target, options, out);
  ASSERT_EQ(o.status, Status::kDone) << o.message;
  EXPECT_EQ(o.warnings, (std::vector<std::string>{"the feed has 1003 entries; the newest 1000 "
                                                  "are taken"}));
  EXPECT_EQ(o.done,
            "conference 0 (Main Board): 1 message imported (number 1) from the Atom feed, "
            "999 entries imported before");
  std::string kept;
  for (int n = 3; n <= 1002; ++n) kept += "e" + std::to_string(n) + "\n";
  EXPECT_EQ(board.Read("MAIN/FEEDIDS.TXT"), kept);

  o = ImportNews(target, options, out);
  EXPECT_EQ(o.status, Status::kDone) << o.message;
  EXPECT_EQ(o.done,
            "conference 0 (Main Board): nothing new from the Atom feed, 1000 entries imported "
            "before");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(board.Read("MAIN/FEEDIDS.TXT"), kept);
}

}  // namespace
}  // namespace inkpost::setup
