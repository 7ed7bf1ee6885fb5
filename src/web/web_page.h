// The HTML pages of the web site: a bulletin or notice file as a PC text
// screen (black, 80 columns of a fixed font that has the box glyphs, the 16
// PC colours, blink), and the index of the conferences. On a viewport too
// narrow for 80 columns of 16-pixel text the font shrinks until the 80
// columns fit its width, so a phone never pans sideways.
#pragma once

#include <string>
#include <vector>

namespace inkpost::web {

// texts are UTF-8; screen is what AnsiToHtml made.
struct ScreenPage {
  std::string title;
  std::string heading;
  std::string feedHref;  // the conference's feed, for browsers and readers to find
  std::string screen;
};
// "Night Owl BBS: Main Board"; a board without a name (QUARV.CNF has none)
// is not shown as ": Main Board".
std::string BoardTitle(const std::string& bbsName, const std::string& what);

std::string ScreenPageHtml(const ScreenPage& page);

struct IndexHeadline {
  std::string text;
  std::string href;     // its place on the conference's page; empty: none
  std::string written;  // RFC 3339
};
struct IndexEntry {
  std::string name;                      // the conference's name
  std::vector<IndexHeadline> headlines;  // newest first
  std::string bulletinHref;
  std::string noticeHref;  // empty when it has no notice page
  std::string pictureHref;
  std::string feedHref;  // empty when it has no feed
};
std::string IndexPageHtml(const std::string& bbsName, const std::vector<IndexEntry>& entries);

}  // namespace inkpost::web
