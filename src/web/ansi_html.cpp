#include "web/ansi_html.h"

#include <cstdint>

#include "platform/cp437.h"

namespace inkpost::web {

namespace {

constexpr char kEsc = 27;
constexpr char kCsiIntroducer = '[';
constexpr char kSgrFinal = 'm';
constexpr unsigned char kBell = 7;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kEndOfFile = 26;
constexpr int kTabStop = 8;
constexpr int kLargestParameter = 9999;  // more digits change nothing that matters

// ANSI colour codes in PC colour order: ANSI 1 (red) is PC 4, and so on.
constexpr int kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Attributes {
  int foreground = 7;  // 0-7; bright adds 8
  int background = 0;
  bool bright = false;
  bool blink = false;
  bool reverse = false;

  int shownForeground() const { return (reverse ? background : foreground) + (bright ? 8 : 0); }
  int shownBackground() const { return reverse ? foreground : background; }
  bool operator==(const Attributes&) const = default;
};

bool IsScreenDefault(const Attributes& a) {
  return a.shownForeground() == 7 && a.shownBackground() == 0 && !a.blink;
}

void Select(Attributes& a, int code) {
  if (code == 0) {
    a = Attributes{};
  } else if (code == 1) {
    a.bright = true;
  } else if (code == 5) {
    a.blink = true;
  } else if (code == 7) {
    a.reverse = true;
  } else if (code == 22) {
    a.bright = false;
  } else if (code == 25) {
    a.blink = false;
  } else if (code == 27) {
    a.reverse = false;
  } else if (code >= 30 && code <= 37) {
    a.foreground = kPcColourOfAnsi[code - 30];
  } else if (code == 39) {
    a.foreground = Attributes{}.foreground;
  } else if (code >= 40 && code <= 47) {
    a.background = kPcColourOfAnsi[code - 40];
  } else if (code == 49) {
    a.background = Attributes{}.background;
  }
}

// SGR parameters: numbers between semicolons, an empty one counting as 0.
void SelectGraphicRendition(Attributes& a, std::string_view parameters) {
  int value = 0;
  for (const char c : parameters) {
    if (c == ';') {
      Select(a, value);
      value = 0;
    } else if (value <= kLargestParameter) {
      value = value * 10 + (c - '0');
    }
  }
  Select(a, value);
}

class HtmlScreen {
 public:
  explicit HtmlScreen(std::string& out) : out_(out) {}

  void Glyph(unsigned char byte, const Attributes& a) {
    if (column_ == kScreenColumns) NewLine();
    Colour(a);
    const char32_t code = platform::Cp437ToUnicode(byte);
    switch (code) {
      case U'&':
        out_ += "&amp;";
        break;
      case U'<':
        out_ += "&lt;";
        break;
      case U'>':
        out_ += "&gt;";
        break;
      default:
        platform::AppendUtf8(out_, code);
    }
    ++column_;
  }
  void Tab(const Attributes& a) {
    do Glyph(' ', a);
    while (column_ % kTabStop != 0);
  }
  void NewLine() {
    Close();
    out_ += '\n';
    column_ = 0;
  }
  void Close() {
    if (open_) out_ += "</span>";
    open_ = false;
  }

 private:
  void Colour(const Attributes& a) {
    if (open_ && a.shownForeground() == shown_.shownForeground() &&
        a.shownBackground() == shown_.shownBackground() && a.blink == shown_.blink)
      return;
    if (!open_ && IsScreenDefault(a)) return;
    Close();
    if (IsScreenDefault(a)) return;
    out_ += "<span class=\"f" + std::to_string(a.shownForeground()) + " b" +
            std::to_string(a.shownBackground()) + (a.blink ? " blink" : "") + "\">";
    open_ = true;
    shown_ = a;
  }

  std::string& out_;
  int column_ = 0;
  bool open_ = false;
  Attributes shown_;
};

bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
bool IsSgrParameters(std::string_view p) {
  for (const char c : p)
    if (c != ';' && (c < '0' || c > '9')) return false;
  return true;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view utf8) {
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

std::string AnsiToHtml(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() * 2);
  HtmlScreen screen(out);
  Attributes a;
  std::size_t i = 0;
  while (i < ansi.size()) {
    const auto byte = static_cast<unsigned char>(ansi[i]);
    if (byte == static_cast<unsigned char>(kEsc)) {
      ++i;
      if (i >= ansi.size()) break;
      if (ansi[i] != kCsiIntroducer) {
        // A two-byte escape; an ESC before a control byte stands alone.
        if (static_cast<unsigned char>(ansi[i]) >= 0x20) ++i;
        continue;
      }
      const std::size_t start = ++i;
      while (i < ansi.size() && IsParameterByte(static_cast<unsigned char>(ansi[i]))) ++i;
      const std::size_t parametersEnd = i;
      while (i < ansi.size() && IsIntermediateByte(static_cast<unsigned char>(ansi[i]))) ++i;
      // A sequence cut short by a byte that cannot belong to it ends there.
      if (i >= ansi.size() || !IsFinalByte(static_cast<unsigned char>(ansi[i]))) continue;
      const std::string_view parameters = ansi.substr(start, parametersEnd - start);
      if (ansi[i] == kSgrFinal && parametersEnd == i && IsSgrParameters(parameters))
        SelectGraphicRendition(a, parameters);
      ++i;
      continue;
    }
    ++i;
    if (byte == kEndOfFile) break;
    if (byte == kLineFeed) {
      screen.NewLine();
    } else if (byte == kTab) {
      screen.Tab(a);
    } else if (byte != kCarriageReturn && byte != kBackspace && byte != kBell) {
      screen.Glyph(byte, a);
    }
  }
  screen.Close();
  return out;
}

}  // namespace inkpost::web
