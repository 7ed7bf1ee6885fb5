#include "setup/html_text.h"

#include <array>
#include <cctype>
#include <cstdint>

#include "platform/cp437.h"

namespace inkpost::setup {

namespace {

struct NamedEntity {
  std::string_view name;
  char32_t codePoint;
};

// The names feeds use: markup, Latin-1's letters and signs, typography.
constexpr std::array<NamedEntity, 74> kEntities = {{
    {"amp", U'&'},     {"lt", U'<'},       {"gt", U'>'},      {"quot", U'"'},    {"apos", U'\''},
    {"nbsp", 0xA0},    {"iexcl", 0xA1},    {"cent", 0xA2},    {"pound", 0xA3},   {"yen", 0xA5},
    {"sect", 0xA7},    {"copy", 0xA9},     {"laquo", 0xAB},   {"reg", 0xAE},     {"deg", 0xB0},
    {"plusmn", 0xB1},  {"sup2", 0xB2},     {"micro", 0xB5},   {"para", 0xB6},    {"middot", 0xB7},
    {"raquo", 0xBB},   {"frac14", 0xBC},   {"frac12", 0xBD},  {"iquest", 0xBF},  {"Agrave", 0xC0},
    {"Aacute", 0xC1},  {"Acirc", 0xC2},    {"Auml", 0xC4},    {"Aring", 0xC5},   {"AElig", 0xC6},
    {"Ccedil", 0xC7},  {"Egrave", 0xC8},   {"Eacute", 0xC9},  {"Ntilde", 0xD1},  {"Ouml", 0xD6},
    {"times", 0xD7},   {"Uuml", 0xDC},     {"szlig", 0xDF},   {"agrave", 0xE0},  {"aacute", 0xE1},
    {"acirc", 0xE2},   {"auml", 0xE4},     {"aring", 0xE5},   {"aelig", 0xE6},   {"ccedil", 0xE7},
    {"egrave", 0xE8},  {"eacute", 0xE9},   {"ecirc", 0xEA},   {"euml", 0xEB},    {"igrave", 0xEC},
    {"iacute", 0xED},  {"icirc", 0xEE},    {"iuml", 0xEF},    {"ntilde", 0xF1},  {"ograve", 0xF2},
    {"oacute", 0xF3},  {"ocirc", 0xF4},    {"ouml", 0xF6},    {"divide", 0xF7},  {"ugrave", 0xF9},
    {"uacute", 0xFA},  {"ucirc", 0xFB},    {"uuml", 0xFC},    {"yuml", 0xFF},    {"ndash", 0x2013},
    {"mdash", 0x2014}, {"lsquo", 0x2018},  {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D},
    {"bull", 0x2022},  {"hellip", 0x2026}, {"euro", 0x20AC},  {"trade", 0x2122},
}};

constexpr char32_t kReplacement = 0xFFFD;

// The character of an entity at html[pos] ('&'); pos moves past it. An
// entity not known stays as written.
char32_t Entity(std::string_view html, std::size_t& pos, bool& decoded) {
  const std::size_t end = html.find(';', pos);
  decoded = false;
  if (end == std::string_view::npos || end - pos > 32) return U'&';
  const std::string_view name = html.substr(pos + 1, end - pos - 1);
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return U'&';
    std::uint32_t value = 0;
    for (const char d : digits) {
      const auto u = static_cast<unsigned char>(d);
      int v;
      if (std::isdigit(u))
        v = d - '0';
      else if (hex && std::isxdigit(u))
        v = std::tolower(u) - 'a' + 10;
      else
        return U'&';
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
    }
    pos = end + 1;
    decoded = true;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
    return static_cast<char32_t>(value);
  }
  for (const NamedEntity& e : kEntities)
    if (e.name == name) {
      pos = end + 1;
      decoded = true;
      return e.codePoint;
    }
  return U'&';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Text gathered into lines: blanks made one, a break asked for only once.
class Lines {
 public:
  void Text(std::string_view text) {
    for (const char c : text) {
      if (IsSpace(c)) {
        blank_ = !line_.empty();
        continue;
      }
      // Control characters other than white space have no place in a message.
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7F) continue;
      if (blank_) line_ += ' ';
      blank_ = false;
      line_ += c;
    }
  }
  void Character(char32_t c) {
    // A no-break space is a blank that does not break; a message has only one kind.
    if (c == 0xA0) c = U' ';
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = U' ';
    std::string utf8;
    platform::AppendUtf8(utf8, c);
    Text(utf8);
  }
  void LineBreak() {
    out_ += line_;
    out_ += '\n';
    line_.clear();
    blank_ = false;
  }
  void NewLine() {
    if (!line_.empty()) LineBreak();
  }
  void ParagraphBreak() {
    if (!line_.empty()) LineBreak();
    if (!out_.empty() && !out_.ends_with("\n\n")) out_ += '\n';
  }
  std::string Finished() {
    if (!line_.empty()) LineBreak();
    // No blank line first or last, none twice.
    std::string tidy;
    std::size_t start = 0;
    bool lastBlank = true;
    while (start < out_.size()) {
      const std::size_t end = out_.find('\n', start);
      const std::string_view line(out_.data() + start, end - start);
      if (!line.empty() || !lastBlank) {
        tidy += line;
        tidy += '\n';
      }
      lastBlank = line.empty();
      start = end + 1;
    }
    if (tidy.ends_with("\n\n")) tidy.pop_back();
    return tidy;
  }

 private:
  std::string out_;
  std::string line_;
  bool blank_ = false;
};

std::string Lower(std::string_view s) {
  std::string out;
  for (const char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool OneOf(const std::string& name, std::initializer_list<std::string_view> names) {
  for (const std::string_view n : names)
    if (name == n) return true;
  return false;
}

// The end of the tag that starts at html[pos] ('<'), quoted values passed over.
std::size_t TagEnd(std::string_view html, std::size_t pos) {
  char quote = 0;
  for (std::size_t i = pos + 1; i < html.size(); ++i) {
    if (quote) {
      if (html[i] == quote) quote = 0;
    } else if (html[i] == '"' || html[i] == '\'') {
      quote = html[i];
    } else if (html[i] == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

// Where "</name" begins after pos, in any case; the end when it never does.
std::size_t ClosingTag(std::string_view html, std::size_t pos, const std::string& name) {
  const std::string lower = Lower(html.substr(pos));
  const std::size_t at = lower.find("</" + name);
  return at == std::string::npos ? html.size() : pos + at;
}

}  // namespace

std::string HtmlText(std::string_view html) {
  Lines lines;
  std::size_t pos = 0;
  while (pos < html.size()) {
    const char c = html[pos];
    if (c == '&') {
      bool decoded;
      const char32_t ch = Entity(html, pos, decoded);
      if (decoded) {
        lines.Character(ch);
      } else {
        lines.Text("&");
        ++pos;
      }
      continue;
    }
    if (c != '<') {
      const std::size_t next = html.find_first_of("<&", pos);
      const std::size_t end = next == std::string_view::npos ? html.size() : next;
      lines.Text(html.substr(pos, end - pos));
      pos = end;
      continue;
    }
    if (html.substr(pos, 4) == "<!--") {
      const std::size_t end = html.find("-->", pos + 4);
      pos = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    if (html.substr(pos, 9) == "<![CDATA[") {
      const std::size_t end = html.find("]]>", pos + 9);
      const std::size_t stop = end == std::string_view::npos ? html.size() : end;
      lines.Text(html.substr(pos + 9, stop - pos - 9));
      pos = stop == html.size() ? stop : stop + 3;
      continue;
    }
    const std::size_t end = TagEnd(html, pos);
    if (end == std::string_view::npos) {  // a '<' that starts no tag is text
      lines.Text("<");
      ++pos;
      continue;
    }
    std::size_t n = pos + 1;
    const bool closing = n < end && html[n] == '/';
    if (closing) ++n;
    std::size_t nameEnd = n;
    while (nameEnd < end && (std::isalnum(static_cast<unsigned char>(html[nameEnd])) ||
                             html[nameEnd] == ':' || html[nameEnd] == '-'))
      ++nameEnd;
    std::string name = Lower(html.substr(n, nameEnd - n));
    if (const std::size_t colon = name.rfind(':'); colon != std::string::npos)
      name.erase(0, colon + 1);  // an XHTML element with its prefix
    pos = end + 1;
    if (!closing && OneOf(name, {"script", "style", "head", "noscript", "template", "title"})) {
      const std::size_t close = ClosingTag(html, pos, name);
      const std::size_t closeEnd = close < html.size() ? TagEnd(html, close) : close;
      pos = closeEnd == std::string_view::npos || closeEnd >= html.size() ? html.size()
                                                                          : closeEnd + 1;
      continue;
    }
    if (name == "br") {
      lines.LineBreak();
    } else if (name == "li") {
      lines.NewLine();
      if (!closing) lines.Text("- ");
    } else if (OneOf(name, {"p",  "div",        "h1",      "h2",     "h3",    "h4", "h5",
                            "h6", "blockquote", "ul",      "ol",     "table", "tr", "pre",
                            "hr", "section",    "article", "figure", "dl",    "dt", "dd"})) {
      lines.ParagraphBreak();
    }
  }
  return lines.Finished();
}

std::string PlainText(std::string_view text) {
  Lines lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.Text(text.substr(start, end - start));
    lines.LineBreak();
    start = end + 1;
  }
  return lines.Finished();
}

}  // namespace inkpost::setup
