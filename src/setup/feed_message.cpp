#include "setup/feed_message.h"

#include <string_view>

#include "common/text.h"
#include "records/message_file.h"
#include "setup/html_text.h"

namespace inkpost::setup {

namespace {

constexpr std::size_t kHeadlineTyped = 25;  // what the door's A takes
constexpr std::string_view kEllipsis = "...";
constexpr auto kWidth = static_cast<std::size_t>(records::kLineWidth);
constexpr unsigned char kNoBreakSpace = 255;  // CP437's; the stored blank-line byte

std::string TextOf(const FeedText& t) { return t.html ? HtmlText(t.text) : PlainText(t.text); }

// In CP437, and with nothing a line may not hold: no control character,
// no byte 255, which the file keeps for a blank line.
std::string StoredForm(const std::string& utf8, std::vector<UnmappedCharacter>& unmapped) {
  std::vector<UnmappedCharacter> found;
  std::string cp437 = NewsTextToCp437(utf8, found);
  unmapped.insert(unmapped.end(), found.begin(), found.end());
  for (char& c : cp437) {
    const auto u = static_cast<unsigned char>(c);
    if (c != '\n' && (u < 0x20 || u == 0x7F || u == kNoBreakSpace)) c = ' ';
  }
  return cp437;
}

// A line as `news add` breaks it: at its last blank before the 61st
// character, a word longer than a line cut.
void Wrap(std::string_view line, std::vector<std::string>& lines) {
  while (line.size() > kWidth) {
    std::size_t cut = line.rfind(' ', kWidth);
    std::size_t next = cut + 1;
    if (cut == std::string_view::npos || cut == 0) cut = next = kWidth;
    lines.push_back(common::TrimTrailingBlanks(line.substr(0, cut)));
    line.remove_prefix(next);
  }
  lines.push_back(common::TrimTrailingBlanks(line));
}

// A link is cut every 60 characters: it has no blanks to break at.
std::vector<std::string> LinkLines(const std::string& link) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < link.size(); at += kWidth) lines.push_back(link.substr(at, kWidth));
  return lines;
}

}  // namespace

std::string FittedHeadline(const std::string& cp437) {
  const std::string one = common::TrimTrailingBlanks(cp437);
  if (one.size() <= kHeadlineTyped) return one;
  const std::size_t room = kHeadlineTyped - kEllipsis.size();
  // A blank at room ends the last whole word that fits.
  std::size_t cut = one.rfind(' ', room);
  if (cut == std::string::npos || cut == 0) cut = room;
  return common::TrimTrailingBlanks(one.substr(0, cut)) + std::string(kEllipsis);
}

FeedMessage MessageOf(const FeedEntry& entry) {
  FeedMessage m;
  std::string title = TextOf(entry.title);
  // A title is one line, whatever breaks its text held.
  std::string joined;
  for (const char c : title)
    if (c != '\n')
      joined += c;
    else if (!joined.empty() && joined.back() != ' ')
      joined += ' ';
  title = std::move(joined);
  std::string headline = StoredForm(title, m.unmapped);
  while (!headline.empty() && headline.back() == ' ') headline.pop_back();
  m.headline = FittedHeadline(headline);
  if (m.headline.empty()) m.headline = "(untitled)";

  std::vector<std::string> text;
  const std::string body = StoredForm(TextOf(entry.body), m.unmapped);
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    Wrap(std::string_view(body).substr(start, end - start), text);
    start = end + 1;
    // Enough to know it does not fit; the rest is never wrapped.
    if (text.size() > static_cast<std::size_t>(kFeedMessageLines)) break;
  }
  std::vector<UnmappedCharacter> linkUnmapped;
  const std::vector<std::string> link = LinkLines(StoredForm(entry.link, linkUnmapped));
  m.unmapped.insert(m.unmapped.end(), linkUnmapped.begin(), linkUnmapped.end());
  const std::size_t room = kFeedMessageLines - link.size();
  if (text.size() > room) {
    text.resize(room - 1);
    while (!text.empty() && common::IsBlank(text.back())) text.pop_back();
    text.push_back(link.empty() ? kContinued : kContinuedWithLink);
  }
  m.lines = std::move(text);
  m.lines.insert(m.lines.end(), link.begin(), link.end());
  // The store keeps a blank line as 60 blanks, as the entry's B gives it.
  for (std::string& line : m.lines)
    if (line.empty()) line.assign(kWidth, ' ');
  return m;
}

}  // namespace inkpost::setup
