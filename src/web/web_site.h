// The board's web files, made from its board files into one web directory:
// for each conference with news, a page of its ANSI bulletin and of its
// ANSI notice file, a picture of the bulletin, a feed of its messages; and
// an index page of every conference with news. Each file is replaced whole
// and nothing else in the directory is touched. A conference without news
// (no message left, or no longer set up) gets no files: the ones it had are
// removed, so a feed never lists deleted messages. A file the conference no
// longer makes (no notice, no bulletin) goes the same way.
//
// The pages match the messages: a bulletin or notice file that the last
// change of the messages left older (or that is missing) is built anew in
// memory, as a rebuild would make it, and no board file is written. Each
// message has a place on its page (id "message-N"), which its feed entry
// and the index link. What is read, is read under the conference's rewrite
// lock, and a refresh runs in the site's turn (HostDirectory::TakeTurn), so
// a refresh never puts older news over newer.
//
// Bounds: the feed holds the newest 100 messages, the picture the first 400
// rows of the bulletin as a screen draws them (picture_text.h), so a
// bulletin cannot take the memory of a picture thousands of screens high.
#pragma once

#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/files.h"
#include "platform/web_output.h"

namespace inkpost::web {

inline constexpr std::size_t kFeedEntries = 100;
inline constexpr std::size_t kIndexHeadlines = 5;  // of each conference, on the index

struct WebTarget {
  platform::Files& board;  // QUARV.CNF and the conferences, as the door reads them
  platform::Clock& clock;  // the board's time zone
  platform::HostDirectory& site;
  platform::TextPictures* pictures;  // null: no pictures
};

// The names of a conference's files in the web directory.
std::string BulletinPageName(int conference);
std::string NoticePageName(int conference);
std::string PictureName(int conference);
std::string FeedName(int conference);
inline constexpr const char* kIndexName = "index.html";

// Makes (or removes) the conference's files, then the index page. Returns what could not
// be made, one line each; a file that fails does not stop the others.
std::vector<std::string> RefreshConference(const WebTarget& target, int conference);
// Every conference set up, then the index page.
std::vector<std::string> RefreshAll(const WebTarget& target);

}  // namespace inkpost::web
