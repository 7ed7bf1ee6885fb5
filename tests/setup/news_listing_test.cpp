#include "setup/news_listing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <vector>

#include "setup/demo_board.h"
#include "setup/news_commands.h"
#include "support/hand_bytes.h"
#include "support/temp_dir.h"

namespace inkpost::setup {
namespace {

using testing::HandLine;
using testing::HandMessage;

// 2027-01-04 18:52:30 and 2010-12-31 00:00:00 as the header's words: year
// bits (1900 on; below 80 the 2000s), month and day stored less one.
constexpr std::uint16_t kJan4th2027 = 127 << 9 | 0 << 5 | 3;
constexpr std::uint16_t kAt185230 = 18 << 11 | 52 << 5 | 15;
constexpr std::uint16_t kDec31st2010 = 10 << 9 | 11 << 5 | 30;

// Programming's file: a message of every kind of byte, an empty one with a
// negative number, then a header whose text runs past the end.
void WriteOddBoard(const testing::TempDir& board) {
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  const std::string text = HandLine("Hello") + "\xFF" + HandLine("tab\tand \x01") + "cut";
  board.Write("PROG/QUARV.WP",
              HandMessage(kJan4th2027, kAt185230, 7, "Caf\x82 \"news\" \\ \x7f", text) +
                  HandMessage(kDec31st2010, 0, -2, "", "") +
                  HandMessage(kDec31st2010, 0, 9, "Cut", "").substr(0, 36) +
                  std::string("\xF4\x01", 2) + "only ten..");
}

TEST(NewsListingTest, ListAndExportGiveEveryByteOfTheBoard) {
  testing::TempDir board;
  WriteOddBoard(board);
  const NewsTarget both{board.path(), {1, 2}};  // Trading Post has no message file
  std::ostringstream list;
  ASSERT_TRUE(ListNews(both, list).ok());
  EXPECT_EQ(list.str(),
            "conference 1 (Programming):\n"
            "    7  2027-01-04 18:52:30  Caf\xC3\xA9 \"news\" \\ ?\n"  // DEL shown as ?
            "   -2  2010-12-31 00:00:00  \n"
            "conference 2 (Trading Post):\n");
  std::ostringstream json;
  ASSERT_TRUE(ExportNews(both, json).ok());
  EXPECT_EQ(json.str(),
            "[\n"
            "  {\"conference\": 1, \"number\": 7, \"date\": \"2027-01-04\", \"time\": "
            "\"18:52:30\", \"headline\": \"Caf\xC3\xA9 \\\"news\\\" \\\\ \\u007f\", \"lines\": "
            "[\"Hello\", \"\", \"tab\\u0009and \\u0001\"]},\n"
            "  {\"conference\": 1, \"number\": -2, \"date\": \"2010-12-31\", \"time\": "
            "\"00:00:00\", \"headline\": \"\", \"lines\": []}\n"
            "]\n");
  std::ostringstream none;
  ASSERT_TRUE(ExportNews({board.path(), {2}}, none).ok());
  EXPECT_EQ(none.str(), "[]\n");
}

// Records the size of every write the stream is given.
class WriteSizes : public std::streambuf {
 public:
  std::vector<std::streamsize> sizes;
  std::string bytes;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    sizes.push_back(n);
    bytes.append(s, static_cast<std::size_t>(n));
    return n;
  }
};

// Many messages, some longer than a block of the file and of the output:
// each is whole in the output, which goes out in whole blocks.
TEST(NewsListingTest, ABoardLongerThanABlockGoesOutWholeInWholeBlocks) {
  testing::TempDir board;
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  std::string file, list, json = "[";
  for (int n = 1; n <= 3000; ++n) {
    const std::string number = std::to_string(n);
    // Every 500th holds 120 lines (7,200 bytes; the export gives the first 100).
    const int lines = n % 500 == 0 ? 120 : 3;
    std::string text, exported;
    for (int i = 1; i <= lines; ++i) {
      const std::string line = "Line " + std::to_string(i) + " of " + number;
      text += HandLine(line);
      if (i <= 100) exported += std::string(i > 1 ? ", " : "") + "\"" + line + "\"";
    }
    file +=
        HandMessage(kJan4th2027, kAt185230, static_cast<std::int16_t>(n), "News " + number, text);
    list += std::string(5 - std::min<std::size_t>(5, number.size()), ' ') + number +
            "  2027-01-04 18:52:30  News " + number + "\n";
    json += std::string(n > 1 ? "," : "") + "\n  {\"conference\": 0, \"number\": " + number +
            ", \"date\": \"2027-01-04\", \"time\": \"18:52:30\", \"headline\": \"News " + number +
            "\", \"lines\": [" + exported + "]}";
  }
  json += "\n]\n";
  board.Write("MAIN/QUARV.WP", file);
  ASSERT_GT(file.size(), 4 * BlockWriter::kBlock);

  for (const bool exporting : {false, true}) {
    WriteSizes sink;
    std::ostream out(&sink);
    const NewsTarget main{board.path(), {0}};
    ASSERT_TRUE((exporting ? ExportNews(main, out) : ListNews(main, out)).ok());
    EXPECT_EQ(sink.bytes, exporting ? json : list);
    ASSERT_GE(sink.sizes.size(), 2u);
    for (std::size_t i = 0; i + 1 < sink.sizes.size(); ++i)
      EXPECT_EQ(sink.sizes[i], static_cast<std::streamsize>(BlockWriter::kBlock)) << i;
  }
}

}  // namespace
}  // namespace inkpost::setup
