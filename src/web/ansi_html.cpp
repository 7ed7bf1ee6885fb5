#include "web/ansi_html.h"

#include <cstdint>

#include "platform/cp437.h"
#include "web/sgr.h"

namespace inkpost::web {

namespace {

constexpr char kSgrFinal = 'm';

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
  // A page break: the next text begins a line, after a blank one.
  void PageBreak() {
    if (column_ > 0) NewLine();
    NewLine();
  }
  void Anchor(const std::string& id) {
    out_ += "<span id=\"";
    AppendEscaped(out_, id);
    out_ += "\"></span>";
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

std::string AnsiToHtml(std::string_view ansi, const std::vector<Anchor>& anchors) {
  std::string out;
  out.reserve(ansi.size() * 2);
  HtmlScreen screen(out);
  Attributes a;
  std::size_t i = 0;
  std::size_t next = 0;  // the next anchor
  while (i < ansi.size()) {
    for (; next < anchors.size() && anchors[next].offset <= i; ++next)
      screen.Anchor(anchors[next].id);
    const auto byte = static_cast<unsigned char>(ansi[i]);
    if (byte == static_cast<unsigned char>(kEsc)) {
      CsiSequence csi;
      if (ReadCsi(ansi, i, csi) && csi.final == kSgrFinal && IsSgrParameters(csi.parameters))
        SelectGraphicRendition(a, csi.parameters);
      continue;
    }
    ++i;
    if (byte == kEndOfFile) break;
    if (byte == kLineFeed) {
      screen.NewLine();
    } else if (byte == kFormFeed) {
      screen.PageBreak();
    } else if (byte == kTab) {
      screen.Tab(a);
    } else if (byte != kCarriageReturn && byte != kBackspace && byte != kBell) {
      screen.Glyph(byte, a);
    }
  }
  for (; next < anchors.size(); ++next) screen.Anchor(anchors[next].id);
  screen.Close();
  return out;
}

}  // namespace inkpost::web
