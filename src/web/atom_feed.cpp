#include "web/atom_feed.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "web/ansi_html.h"
#include "web/web_page.h"

namespace inkpost::web {

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
// FNV-1a, 64 bits, run twice from two starts for 128 bits.
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr std::uint64_t kFnvStarts[2] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL};
constexpr std::uint8_t kVersion8 = 0x80;
constexpr std::uint8_t kVariantRfc = 0x80;

std::uint64_t Fnv(std::uint64_t hash, const std::vector<std::string>& words) {
  for (const std::string& w : words) {
    for (const char c : w) hash = (hash ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
    hash = (hash ^ 0xFF) * kFnvPrime;  // no UTF-8 byte: "ab","c" is not "a","bc"
  }
  return hash;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

platform::DateTime ValidTime(platform::DateTime t) {
  auto clamp = [](int v, int low, int high) { return v < low ? low : v > high ? high : v; };
  t.year = clamp(t.year, 0, 9999);
  t.month = clamp(t.month, 1, 12);
  t.day = clamp(t.day, 1, DaysInMonth(t.year, t.month));
  t.hour = clamp(t.hour, 0, 23);
  t.minute = clamp(t.minute, 0, 59);
  t.second = clamp(t.second, 0, 59);
  return t;
}

namespace {

void Element(std::string& out, const char* indent, const char* name, const std::string& text) {
  out += indent;
  out += "<";
  out += name;
  out += ">";
  AppendEscaped(out, text);
  out += "</";
  out += name;
  out += ">\n";
}

void Link(std::string& out, const char* indent, const char* rel, const char* type,
          const std::string& href) {
  out += indent;
  out += "<link rel=\"";
  out += rel;
  out += "\" type=\"";
  out += type;
  out += "\" href=\"";
  AppendEscaped(out, href);
  out += "\"/>\n";
}

// The instant of an entry, for finding the newest.
long long UtcMinutesKey(const FeedEntry& e) {
  const platform::DateTime t = ValidTime(e.written);
  const long long days = (t.year * 12LL + t.month) * 31 + t.day;
  return ((days * 24 + t.hour) * 60 + t.minute) * 60 + t.second - e.utcOffsetSeconds;
}

}  // namespace

std::string Rfc3339(const platform::DateTime& local, int utcOffsetSeconds) {
  const platform::DateTime t = ValidTime(local);
  const int minutes = std::abs(utcOffsetSeconds) / kSecondsPerMinute;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month,
                t.day, t.hour, t.minute, t.second, utcOffsetSeconds < 0 ? '-' : '+',
                minutes / kMinutesPerHour % 100, minutes % kMinutesPerHour);
  return text;
}

std::string StableId(const std::vector<std::string>& words) {
  std::uint8_t bytes[16];
  for (int half = 0; half < 2; ++half) {
    const std::uint64_t h = Fnv(kFnvStarts[half], words);
    for (int i = 0; i < 8; ++i) bytes[half * 8 + i] = static_cast<std::uint8_t>(h >> (56 - 8 * i));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | kVersion8);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | kVariantRfc);
  std::string id = "urn:uuid:";
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += kHex[bytes[i] >> 4];
    id += kHex[bytes[i] & 0x0F];
  }
  return id;
}

std::string AtomFeedXml(const Feed& feed) {
  const std::string conference = std::to_string(feed.conference);
  const FeedEntry* newest = nullptr;
  for (const FeedEntry& e : feed.entries)
    if (newest == nullptr || UtcMinutesKey(e) > UtcMinutesKey(*newest)) newest = &e;

  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  out += "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
  Element(out, "  ", "id", StableId({"inkpost", feed.bbsName, conference}));
  Element(out, "  ", "title", BoardTitle(feed.bbsName, feed.conferenceName));
  Element(out, "  ", "updated",
          newest ? Rfc3339(newest->written, newest->utcOffsetSeconds) : Rfc3339({}, 0));
  out += "  <author>\n";
  Element(out, "    ", "name", feed.author);
  out += "  </author>\n";
  Link(out, "  ", "self", "application/atom+xml", feed.selfHref);
  if (!feed.pageHref.empty()) Link(out, "  ", "alternate", "text/html", feed.pageHref);
  Element(out, "  ", "generator", "Inkpost");
  for (const FeedEntry& e : feed.entries) {
    const std::string when = Rfc3339(e.written, e.utcOffsetSeconds);
    out += "  <entry>\n";
    Element(out, "    ", "id",
            StableId({"inkpost", feed.bbsName, conference, std::to_string(e.number)}));
    Element(out, "    ", "title",
            e.headline.empty() ? "Message " + std::to_string(e.number) : e.headline);
    Element(out, "    ", "updated", when);
    Element(out, "    ", "published", when);
    if (!e.href.empty()) Link(out, "    ", "alternate", "text/html", e.href);
    out += "    <content type=\"text\">";
    AppendEscaped(out, e.text);
    out += "</content>\n  </entry>\n";
  }
  out += "</feed>\n";
  return out;
}

}  // namespace inkpost::web
