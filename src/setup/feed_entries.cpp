#include "setup/feed_entries.h"

#include "setup/feed_dates.h"

namespace inkpost::setup {

namespace {

using platform::XmlElement;

constexpr std::string_view kAtom = "http://www.w3.org/2005/Atom";
constexpr std::string_view kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kRss1 = "http://purl.org/rss/1.0/";
constexpr std::string_view kContent = "http://purl.org/rss/1.0/modules/content/";
constexpr std::string_view kDublinCore = "http://purl.org/dc/elements/1.1/";

// Longer ids and links are not ids and links a board could show or keep.
constexpr std::size_t kLongestKey = 1024;
constexpr std::size_t kLongestLink = 480;  // eight lines of a message

// White space made single blanks, none at the ends: ids and links are
// compared and kept on one line.
std::string OneLine(std::string_view text) {
  std::string out;
  bool blank = false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string TextOf(const XmlElement* e) { return e ? OneLine(e->text) : std::string(); }

// Atom's text constructs: plain text, escaped HTML, or XHTML inline.
FeedText AtomText(std::string_view document, const XmlElement* e) {
  if (!e || !e->Attribute("src").empty()) return {};
  const std::string type = e->Attribute("type");
  if (type == "xhtml") return {std::string(e->Content(document)), true};
  if (type == "html" || type == "text/html") return {e->text, true};
  return {e->text, false};
}

std::string AtomLink(const XmlElement& entry) {
  for (const XmlElement& c : entry.children) {
    if (c.space != kAtom || c.name != "link") continue;
    const std::string rel = c.Attribute("rel");
    if (rel.empty() || rel == "alternate") return OneLine(c.Attribute("href"));
  }
  return {};
}

FeedEntry AtomEntry(std::string_view document, const XmlElement& e) {
  FeedEntry entry;
  entry.key = TextOf(e.Child(kAtom, "id"));
  entry.title = AtomText(document, e.Child(kAtom, "title"));
  entry.body = AtomText(document, e.Child(kAtom, "summary"));
  if (OneLine(entry.body.text).empty()) entry.body = AtomText(document, e.Child(kAtom, "content"));
  entry.link = AtomLink(e);
  for (const char* when : {"published", "updated"}) {
    if (const XmlElement* d = e.Child(kAtom, when); d && !entry.published)
      entry.published = Rfc3339Seconds(d->text);
  }
  return entry;
}

// RSS 2.0's item (no namespace) and RSS 1.0's (its own), alike but for that.
FeedEntry RssEntry(const XmlElement& e, std::string_view space) {
  FeedEntry entry;
  entry.key = space.empty() ? TextOf(e.Child("", "guid")) : OneLine(e.Attribute("about"));
  entry.title = {TextOf(e.Child(space, "title")), false};
  entry.body = {e.Child(space, "description") ? e.Child(space, "description")->text : "", true};
  if (OneLine(entry.body.text).empty() && e.Child(kContent, "encoded"))
    entry.body = {e.Child(kContent, "encoded")->text, true};
  entry.link = TextOf(e.Child(space, "link"));
  if (const XmlElement* d = e.Child(space, "pubDate")) entry.published = Rfc822Seconds(d->text);
  if (const XmlElement* d = e.Child(kDublinCore, "date"); d && !entry.published)
    entry.published = Rfc3339Seconds(d->text);
  return entry;
}

void Take(Feed& feed, FeedEntry entry) {
  const std::string position =
      "entry " + std::to_string(feed.entries.size() + feed.skipped.size() + 1);
  if (entry.key.empty()) entry.key = entry.link;
  if (entry.key.empty()) {
    feed.skipped.push_back(position + " (\"" + OneLine(entry.title.text) +
                           "\") has no id and no link: skipped");
    return;
  }
  if (entry.key.size() > kLongestKey) {
    feed.skipped.push_back(position + ": its id is longer than " + std::to_string(kLongestKey) +
                           " bytes: skipped");
    return;
  }
  if (entry.link.size() > kLongestLink) {
    feed.skipped.push_back("entry \"" + entry.key + "\": its link is longer than " +
                           std::to_string(kLongestLink) + " characters: skipped");
    return;
  }
  feed.entries.push_back(std::move(entry));
}

}  // namespace

std::string FeedOf(std::string_view document, const XmlElement& root, Feed& feed) {
  feed = {};
  if (root.space == kAtom && root.name == "feed") {
    feed.format = "Atom";
    for (const XmlElement& c : root.children)
      if (c.space == kAtom && c.name == "entry") Take(feed, AtomEntry(document, c));
    return {};
  }
  if (root.space.empty() && root.name == "rss") {
    const XmlElement* channel = root.Child("", "channel");
    if (!channel) return "an RSS document without a channel";
    feed.format = "RSS 2.0";
    for (const XmlElement& c : channel->children)
      if (c.space.empty() && c.name == "item") Take(feed, RssEntry(c, ""));
    return {};
  }
  if (root.space == kRdf && root.name == "RDF") {
    feed.format = "RSS 1.0";
    for (const XmlElement& c : root.children)
      if (c.space == kRss1 && c.name == "item") Take(feed, RssEntry(c, kRss1));
    return {};
  }
  return "not an Atom or RSS feed (its first element is <" + root.name + ">)";
}

}  // namespace inkpost::setup
