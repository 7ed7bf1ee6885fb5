#include "web/web_site.h"

#include <algorithm>
#include <memory>

#include "builder/quiet_build.h"
#include "common/read_fully.h"
#include "common/text.h"
#include "platform/cp437.h"
#include "records/conference_record.h"
#include "records/message_file.h"
#include "records/message_reader.h"
#include "records/rewrite_work.h"
#include "web/ansi_html.h"
#include "web/atom_feed.h"
#include "web/picture_text.h"
#include "web/web_page.h"

namespace inkpost::web {

namespace {

// No bulletin of a real board comes near it; a larger "bulletin" is not ours.
constexpr std::int64_t kLargestAnsiFile = 64LL << 20;

std::string Utf8(std::string_view cp437) {
  std::string out;
  for (const char c : cp437)
    platform::AppendUtf8(out, platform::Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string Trimmed(const std::string& cp437) { return Utf8(common::TrimTrailingBlanks(cp437)); }

std::string Prefix(int conference) { return "conference-" + std::to_string(conference); }

// What one conference is made from.
struct Source {
  int number = 0;
  records::ConferenceRecord record;
  std::string bbsName;  // UTF-8, trimmed
  std::string name;     // the conference's, UTF-8, trimmed
  records::MessageIndex index;
};

// What a conference has for the web.
enum class Found { kNews, kNoNews, kUnreadable };

std::string CannotRead(const WebTarget& t, int conference, const std::string& path,
                       platform::DosError rc) {
  return "conference " + std::to_string(conference) + ": cannot read " + t.board.HostNameOf(path) +
         " (DOS error " + std::to_string(platform::DosCode(rc)) + ")";
}

// keep: how many of the newest messages are read.
Found Load(const WebTarget& t, int conference, Source& s, std::vector<std::string>& problems,
           std::size_t keep = kFeedEntries) {
  s.number = conference;
  s.record = records::LoadConference(t.board, conference);
  if (!records::ConferenceAvailable(s.record)) return Found::kNoNews;
  s.bbsName = Trimmed(records::ReadBoardRecord(t.board).bbsName);
  s.name = Trimmed(s.record.conferenceName);
  const std::string messages = records::ConferenceFilePath(s.record, records::kMessageFileName);
  const records::WalkResult rc =
      keep < kFeedEntries ? records::WalkFirstMessages(t.board, messages, s.index, keep)
                          : records::WalkMessageFile(t.board, messages, s.index, kFeedEntries);
  if (rc) {
    problems.push_back(CannotRead(t, conference, messages, rc.dosError));
    return Found::kUnreadable;
  }
  return s.index.count > 0 ? Found::kNews : Found::kNoNews;
}

// The whole of a conference file: kNoNews when there is none (a blank name,
// no such file), kUnreadable when it cannot be read (then a problem).
// newer: whether it was written after the message file was.
Found ReadAnsiFile(const WebTarget& t, const Source& s, const std::string& field,
                   std::string& bytes, bool& newer, std::vector<std::string>& problems) {
  if (common::IsBlank(field)) return Found::kNoNews;
  const std::string path = records::ConferenceFilePath(s.record, field);
  std::unique_ptr<platform::File> file;
  platform::DosError rc =
      t.board.Open(path, platform::Access::kRead, platform::Share::kDenyNone, file);
  if (rc == platform::DosError::kFileNotFound) return Found::kNoNews;
  if (!rc) {
    const std::int64_t size = file->Size();
    if (size < 0 || size > kLargestAnsiFile) {
      rc = platform::DosError::kGeneralFailure;
    } else {
      bytes.assign(static_cast<std::size_t>(size), '\0');
      std::size_t got = 0;
      rc = common::ReadFullyAt(*file, 0, bytes.data(), bytes.size(), got);
      bytes.resize(got);
    }
  }
  if (rc) {
    problems.push_back(CannotRead(t, s.number, path, rc));
    return Found::kUnreadable;
  }
  std::int64_t written = 0;
  std::int64_t messagesWritten = 0;
  newer = !t.board.GetWrittenOrder(path, written) &&
          !t.board.GetWrittenOrder(records::ConferenceFilePath(s.record, records::kMessageFileName),
                                   messagesWritten) &&
          written >= messagesWritten;
  return Found::kNews;
}

std::string AnchorId(int number) { return "message-" + std::to_string(number); }

// A page's screen, as the caller's D shows it, with a place for each message.
struct Screen {
  bool shown = false;  // false: the conference makes no such file
  std::string ansi;
  std::vector<Anchor> anchors;
};

// The file on the board when a rebuild left it after the last change of the
// messages, or when it is the sysop's own (written later, other bytes);
// else what a rebuild would make now, so the page tells the news the feed
// tells. The blocks of a built file are each message's place; a file of the
// sysop's has them all at its top.
Found ChooseScreen(const WebTarget& t, const Source& s, const std::string& field, bool builtOk,
                   const std::string& built,
                   const std::vector<builder::MemoryBulletins::Block>& blocks, Screen& screen,
                   std::vector<std::string>& problems) {
  std::string onFile;
  bool newer = false;
  const Found file = ReadAnsiFile(t, s, field, onFile, newer, problems);
  const bool useFile = file == Found::kNews && (!builtOk || (newer && onFile != built));
  if (useFile) {
    screen = {true, std::move(onFile), {}};
    for (const records::MessageEntry& m : s.index.messages)
      screen.anchors.push_back({0, AnchorId(m.header.messageNumber)});
    return Found::kNews;
  }
  if (!builtOk) return file;
  if (built.empty()) return Found::kNoNews;
  screen = {true, built, {}};
  for (const auto& b : blocks) screen.anchors.push_back({b.offset, AnchorId(b.number)});
  return Found::kNews;
}

// Everything a conference's files are made from, read under the
// conference's lock so that the pages and the feed tell one state of its news.
struct Snapshot {
  Found bulletinFound = Found::kNoNews;
  Found noticeFound = Found::kNoNews;
  Screen bulletin;
  Screen notice;
  std::vector<FeedEntry> entries;
};

std::string MessageText(std::vector<std::string> lines) {
  std::string text;
  while (!lines.empty() && common::IsBlank(lines.back())) lines.pop_back();
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + Trimmed(lines[i]);
  return text;
}

platform::DateTime WrittenAt(const records::NewsHeader& h) {
  const auto date = static_cast<std::uint16_t>(h.createdDate);
  const std::string mmddyy = records::DateText(date);
  const std::string hhmmss = records::TimeText(static_cast<std::uint16_t>(h.createdTime));
  return ValidTime({records::PackedYear(date), std::stoi(mmddyy.substr(0, 2)),
                    std::stoi(mmddyy.substr(3, 2)), std::stoi(hhmmss.substr(0, 2)),
                    std::stoi(hhmmss.substr(3, 2)), std::stoi(hhmmss.substr(6, 2))});
}

bool ReadEntries(const WebTarget& t, const Source& s, std::vector<FeedEntry>& entries,
                 std::vector<std::string>& problems) {
  const std::string path = records::ConferenceFilePath(s.record, records::kMessageFileName);
  std::unique_ptr<platform::File> file;
  if (const platform::DosError rc =
          t.board.Open(path, platform::Access::kRead, platform::Share::kDenyNone, file)) {
    problems.push_back(CannotRead(t, s.number, path, rc));
    return false;
  }
  for (const records::MessageEntry& m : s.index.messages) {
    FeedEntry e;
    e.number = m.header.messageNumber;
    e.headline = Trimmed(m.header.headline);
    std::vector<std::string> lines;
    records::ReadMessageText(*file, m.offset, m.header.textLength, lines);
    e.text = MessageText(std::move(lines));
    e.written = WrittenAt(m.header);
    e.utcOffsetSeconds = t.clock.UtcOffsetSeconds(e.written);
    entries.push_back(std::move(e));
  }
  return true;
}

Found TakeSnapshot(const WebTarget& t, int conference, Source& s, Snapshot& snap,
                   std::vector<std::string>& problems) {
  std::unique_ptr<platform::Lock> lock;
  const records::ConferenceRecord record = records::LoadConference(t.board, conference);
  // No rewrite of the messages between what the pages and the feed read.
  if (records::ConferenceAvailable(record))
    t.board.LockExclusive(records::ConferenceFilePath(record, records::kLockName), lock);
  const Found found = Load(t, conference, s, problems);
  if (found != Found::kNews) return found;
  builder::MemoryBulletins built;
  const bool builtOk = builder::BuildQuietly(t.board, t.clock, s.record, built);
  snap.bulletinFound = ChooseScreen(t, s, s.record.ansiBulletinFile, builtOk, built.ansiBulletin,
                                    built.bulletinBlocks, snap.bulletin, problems);
  if (s.record.noticeWidth != 0)
    snap.noticeFound = ChooseScreen(t, s, s.record.ansiNoticeFile, builtOk, built.ansiNotice,
                                    built.noticeBlocks, snap.notice, problems);
  if (!ReadEntries(t, s, snap.entries, problems)) return Found::kUnreadable;
  return Found::kNews;
}

// A file that fails does not stop the others; a fault of the directory,
// which every file meets, is told once.
struct Writer {
  const WebTarget& t;
  std::vector<std::string>& problems;

  void Put(const std::string& name, const std::string& bytes) {
    std::string problem;
    if (!t.site.Put(name, bytes, problem)) Tell(problem);
  }
  // A file of ours the conference no longer has, so the site stops showing it.
  void Remove(const std::string& name) {
    std::string problem;
    if (!t.site.Remove(name, problem)) Tell(problem);
  }
  void Tell(const std::string& problem) {
    if (std::find(problems.begin(), problems.end(), problem) == problems.end())
      problems.push_back(problem);
  }
};

std::string Href(const WebTarget& t, const std::string& name) { return t.site.BaseUrl() + name; }

void RemoveConference(Writer& w, int conference) {
  for (const std::string& name : {BulletinPageName(conference), NoticePageName(conference),
                                  PictureName(conference), FeedName(conference)})
    w.Remove(name);
}

void MakeScreenPage(Writer& w, const Source& s, const Screen& screen, const std::string& name,
                    const std::string& what) {
  ScreenPage page;
  page.title = BoardTitle(s.bbsName, s.name + " " + what);
  page.heading = s.name + " " + what;
  page.feedHref = Href(w.t, FeedName(s.number));
  page.screen = AnsiToHtml(screen.ansi, screen.anchors);
  w.Put(name, ScreenPageHtml(page));
}

// page: the conference's page that the feed links, or empty for none.
void MakeFeed(Writer& w, const Source& s, const std::string& page, Snapshot& snap) {
  Feed feed;
  feed.bbsName = s.bbsName;
  feed.conference = s.number;
  feed.conferenceName = s.name;
  feed.author = Trimmed(s.record.sysopName);
  if (feed.author.empty()) feed.author = s.bbsName.empty() ? "Sysop" : s.bbsName;
  feed.selfHref = Href(w.t, FeedName(s.number));
  feed.pageHref = page.empty() ? page : Href(w.t, page);
  feed.entries = std::move(snap.entries);
  for (FeedEntry& e : feed.entries)
    if (!page.empty()) e.href = feed.pageHref + "#" + AnchorId(e.number);
  w.Put(FeedName(s.number), AtomFeedXml(feed));
}

void MakeConference(Writer& w, const Source& s, Snapshot& snap) {
  const WebTarget& t = w.t;
  if (snap.bulletinFound == Found::kNews) {
    MakeScreenPage(w, s, snap.bulletin, BulletinPageName(s.number), "news");
    const std::string drawn = t.pictures != nullptr ? PictureText(snap.bulletin.ansi) : "";
    if (!drawn.empty()) {
      std::string png;
      std::string problem;
      if (t.pictures->Render(drawn, png, problem))
        w.Put(PictureName(s.number), png);
      else
        w.problems.push_back("conference " + std::to_string(s.number) + ": no picture: " + problem);
    } else if (t.pictures != nullptr) {
      w.Remove(PictureName(s.number));
    }
  } else if (snap.bulletinFound == Found::kNoNews) {
    w.Remove(BulletinPageName(s.number));
    if (t.pictures != nullptr) w.Remove(PictureName(s.number));
  }
  if (snap.noticeFound == Found::kNews)
    MakeScreenPage(w, s, snap.notice, NoticePageName(s.number), "notice");
  else if (snap.noticeFound == Found::kNoNews)
    w.Remove(NoticePageName(s.number));
  // A conference that builds no bulletin (only its notice files) links its notice.
  MakeFeed(w, s,
           snap.bulletinFound != Found::kNoNews ? BulletinPageName(s.number)
           : snap.noticeFound != Found::kNoNews ? NoticePageName(s.number)
                                                : std::string(),
           snap);
}

// A conference's files as it stands now: made when it has news, taken away
// when it has none (deleted messages must leave the feed); an unreadable
// message file leaves the old ones.
void RefreshOne(Writer& w, int conference) {
  Source s;
  Snapshot snap;
  switch (TakeSnapshot(w.t, conference, s, snap, w.problems)) {
    case Found::kNews:
      MakeConference(w, s, snap);
      break;
    case Found::kNoNews:
      RemoveConference(w, conference);
      break;
    case Found::kUnreadable:
      break;
  }
}

// The front page: each conference with news, its newest headlines linked
// to their places, and the files the site has of it.
void MakeIndex(Writer& w) {
  const WebTarget& t = w.t;
  std::vector<IndexEntry> entries;
  std::string bbsName = Trimmed(records::ReadBoardRecord(t.board).bbsName);
  for (int n = 0; n < records::kConferenceCount; ++n) {
    Source s;
    std::vector<std::string> ignored;  // each conference's own refresh reports them
    if (Load(t, n, s, ignored, kIndexHeadlines) != Found::kNews) continue;
    IndexEntry e;
    e.name = s.name;
    if (t.site.Has(BulletinPageName(n))) e.bulletinHref = BulletinPageName(n);
    if (t.site.Has(PictureName(n))) e.pictureHref = PictureName(n);
    if (t.site.Has(NoticePageName(n))) e.noticeHref = NoticePageName(n);
    if (t.site.Has(FeedName(n))) e.feedHref = FeedName(n);
    const std::string page = !e.bulletinHref.empty() ? e.bulletinHref : e.noticeHref;
    for (const records::MessageEntry& m : s.index.messages) {
      const std::string headline = Trimmed(m.header.headline);
      e.headlines.push_back(
          {headline.empty() ? "Message " + std::to_string(m.header.messageNumber) : headline,
           page.empty() ? page : page + "#" + AnchorId(m.header.messageNumber),
           Rfc3339(WrittenAt(m.header), t.clock.UtcOffsetSeconds(WrittenAt(m.header)))});
    }
    entries.push_back(std::move(e));
  }
  w.Put(kIndexName, IndexPageHtml(bbsName.empty() ? "Inkpost" : bbsName, entries));
}

// In the site's turn: a site without an index gets one first, so a refresh
// killed on the way never leaves the reader none.
std::vector<std::string> InTurn(const WebTarget& t, const std::vector<int>& conferences) {
  std::vector<std::string> problems;
  std::string problem;
  const std::unique_ptr<platform::HostDirectory::Turn> turn = t.site.TakeTurn(problem);
  if (!turn) return {problem};
  Writer w{t, problems};
  if (!t.site.Has(kIndexName)) MakeIndex(w);
  for (const int n : conferences) RefreshOne(w, n);
  MakeIndex(w);
  return problems;
}

}  // namespace

std::string BulletinPageName(int conference) { return Prefix(conference) + ".html"; }
std::string NoticePageName(int conference) { return Prefix(conference) + "-notice.html"; }
std::string PictureName(int conference) { return Prefix(conference) + ".png"; }
std::string FeedName(int conference) { return Prefix(conference) + ".atom"; }

std::vector<std::string> RefreshConference(const WebTarget& target, int conference) {
  return InTurn(target, {conference});
}

std::vector<std::string> RefreshAll(const WebTarget& target) {
  std::vector<int> all;
  for (int n = 0; n < records::kConferenceCount; ++n) all.push_back(n);
  return InTurn(target, all);
}

}  // namespace inkpost::web
