#include "web/web_page.h"

#include "web/ansi_html.h"

namespace inkpost::web {

namespace {

// The PC's 16 colours as the VGA palette draws them.
constexpr const char* kPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
constexpr int kBackgrounds = 8;

std::string Styles() {
  std::string css =
      "html{-webkit-text-size-adjust:none;text-size-adjust:none}\n"
      "body{margin:0;background:#000;color:#aaa}\n"
      // 80 columns of a fixed font are 48.2em of DejaVu Sans Mono, 48em of the others:
      // on a narrow viewport the font shrinks until they fit beside the padding.
      "pre.screen{margin:0;padding:8px;width:80ch;white-space:pre;"
      "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,\"Courier New\",monospace;"
      "font-size:min(16px,calc((100vw - 16px) / 48.5));line-height:1.1875}\n"
      ".blink{animation:blink 1.07s step-end infinite}\n"
      "@keyframes blink{50%{color:transparent}}\n"
      "nav{padding:8px;font-family:sans-serif;overflow-wrap:anywhere}\nnav a{color:#55ffff}\n"
      "nav time{color:#888}\n";
  for (int i = 0; i < 16; ++i) css += ".f" + std::to_string(i) + "{color:" + kPalette[i] + "}";
  css += "\n";
  for (int i = 0; i < kBackgrounds; ++i)
    css += ".b" + std::to_string(i) + "{background:" + kPalette[i] + "}";
  return css + "\n";
}

void AppendHead(std::string& out, const std::string& title, const std::string& feedHref) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width\">\n<title>";
  AppendEscaped(out, title);
  out += "</title>\n";
  if (!feedHref.empty()) {
    out += "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"";
    AppendEscaped(out, feedHref);
    out += "\">\n";
  }
  out += "<style>\n" + Styles() + "</style>\n</head>\n<body>\n";
}

void AppendLink(std::string& out, const std::string& href, const std::string& text) {
  out += "<a href=\"";
  AppendEscaped(out, href);
  out += "\">";
  AppendEscaped(out, text);
  out += "</a>";
}

}  // namespace

std::string BoardTitle(const std::string& bbsName, const std::string& what) {
  return bbsName.empty() ? what : bbsName + ": " + what;
}

std::string ScreenPageHtml(const ScreenPage& page) {
  std::string out;
  out.reserve(page.screen.size() + 4096);
  AppendHead(out, page.title, page.feedHref);
  // The screen comes first, at the top left, as the caller's terminal shows it.
  out += "<pre class=\"screen\" aria-label=\"";
  AppendEscaped(out, page.heading);
  out += "\">";
  out += page.screen;
  out += "</pre>\n<nav>";
  AppendLink(out, "index.html", "All news");
  if (!page.feedHref.empty()) {
    out += " · ";
    AppendLink(out, page.feedHref, "Feed");
  }
  out += "</nav>\n</body>\n</html>\n";
  return out;
}

std::string IndexPageHtml(const std::string& bbsName, const std::vector<IndexEntry>& entries) {
  std::string out;
  AppendHead(out, bbsName + ": news", "");
  out += "<nav>\n<h1>";
  AppendEscaped(out, bbsName);
  out += ": news</h1>\n";
  for (const IndexEntry& e : entries) {
    out += "<section>\n<h2>";
    if (e.bulletinHref.empty())
      AppendEscaped(out, e.name);
    else
      AppendLink(out, e.bulletinHref, e.name);
    out += "</h2>\n<ul>\n";
    for (const IndexHeadline& h : e.headlines) {
      out += "<li><time datetime=\"";
      AppendEscaped(out, h.written);
      out += "\">";
      AppendEscaped(out, h.written.substr(0, 10));
      out += "</time> ";
      if (h.href.empty())
        AppendEscaped(out, h.text);
      else
        AppendLink(out, h.href, h.text);
      out += "</li>\n";
    }
    out += "</ul>\n<p>";
    const char* separator = "";
    auto link = [&](const std::string& href, const char* text) {
      if (href.empty()) return;
      out += separator;
      AppendLink(out, href, text);
      separator = " · ";
    };
    link(e.bulletinHref, "all news");
    link(e.noticeHref, "notice");
    link(e.pictureHref, "picture");
    link(e.feedHref, "feed");
    out += "</p>\n</section>\n";
  }
  out += "</nav>\n</body>\n</html>\n";
  return out;
}

}  // namespace inkpost::web
