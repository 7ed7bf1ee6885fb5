// A conference's messages as an Atom feed (RFC 4287), newest first: each
// entry titled by its headline, its text as the content, its time in RFC
// 3339 with the board's UTC offset at that moment, and an id that stays the
// same for the same message of the same board and conference.
#pragma once

#include <string>
#include <vector>

#include "platform/devices.h"

namespace inkpost::web {

struct FeedEntry {
  int number = 0;
  std::string headline;  // UTF-8, trailing blanks removed
  std::string text;      // UTF-8 lines joined by LF
  platform::DateTime written;
  int utcOffsetSeconds = 0;
  std::string href;  // the message on its page; empty: no page to link
};

struct Feed {
  std::string bbsName;  // UTF-8, trailing blanks removed
  int conference = 0;
  std::string conferenceName;
  std::string author;  // the conference's sysop
  std::string selfHref;
  std::string pageHref;            // empty: the conference has no page to link
  std::vector<FeedEntry> entries;  // newest first
};

std::string AtomFeedXml(const Feed& feed);

// A local time a damaged header may hold, brought to the nearest one that
// exists: each field into its range, the day to the month's last.
platform::DateTime ValidTime(platform::DateTime t);

// "2026-12-31T23:15:00+01:00".
std::string Rfc3339(const platform::DateTime& local, int utcOffsetSeconds);

// A name-based UUID URN (RFC 9562 version 8) of the words: the same words
// give the same id on every run and every machine.
std::string StableId(const std::vector<std::string>& words);

}  // namespace inkpost::web
