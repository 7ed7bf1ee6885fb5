#include "web/web_site.h"

#include <algorithm>
#include <memory>

#include "common/read_fully.h"
#include "common/text.h"
#include "platform/cp437.h"
#include "records/conference_record.h"
#include "records/message_file.h"
#include "records/message_reader.h"
#include "web/ansi_html.h"
#include "web/atom_feed.h"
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

// firstOnly: only whether there is news, without walking the whole file.
Found Load(const WebTarget& t, int conference, Source& s, std::vector<std::string>& problems,
           bool firstOnly = false) {
  s.number = conference;
  s.record = records::LoadConference(t.board, conference);
  if (!records::ConferenceAvailable(s.record)) return Found::kNoNews;
  s.bbsName = Trimmed(records::ReadBoardRecord(t.board).bbsName);
  s.name = Trimmed(s.record.conferenceName);
  const std::string messages = records::ConferenceFilePath(s.record, records::kMessageFileName);
  const records::WalkResult rc =
      firstOnly ? records::WalkFirstMessages(t.board, messages, s.index, 1)
                : records::WalkMessageFile(t.board, messages, s.index, kFeedEntries);
  if (rc) {
    problems.push_back("conference " + std::to_string(conference) + ": cannot read " +
                       t.board.HostNameOf(messages) + " (DOS error " +
                       std::to_string(platform::DosCode(rc.dosError)) + ")");
    return Found::kUnreadable;
  }
  return s.index.count > 0 ? Found::kNews : Found::kNoNews;
}

// The whole of a conference file: kNoNews when there is none (a blank name,
// no such file), kUnreadable when it cannot be read (then a problem).
Found ReadAnsiFile(const WebTarget& t, const Source& s, const std::string& field,
                   std::string& bytes, std::vector<std::string>& problems) {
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
    problems.push_back("conference " + std::to_string(s.number) + ": cannot read " +
                       t.board.HostNameOf(path) + " (DOS error " +
                       std::to_string(platform::DosCode(rc)) + ")");
    return Found::kUnreadable;
  }
  return Found::kNews;
}

void Put(const WebTarget& t, const std::string& name, const std::string& bytes,
         std::vector<std::string>& problems) {
  std::string problem;
  if (!t.site.Put(name, bytes, problem)) problems.push_back(problem);
}

// A file of ours the conference no longer has, so the site stops showing it.
void Remove(const WebTarget& t, const std::string& name, std::vector<std::string>& problems) {
  std::string problem;
  if (!t.site.Remove(name, problem)) problems.push_back(problem);
}

void RemoveConference(const WebTarget& t, int conference, std::vector<std::string>& problems) {
  for (const std::string& name : {BulletinPageName(conference), NoticePageName(conference),
                                  PictureName(conference), FeedName(conference)})
    Remove(t, name, problems);
}

// The first lines of a bulletin, for its picture.
std::string_view FirstLines(std::string_view ansi, int lines) {
  std::size_t end = 0;
  for (int i = 0; i < lines && end != std::string_view::npos; ++i) {
    end = ansi.find('\n', end);
    if (end != std::string_view::npos) ++end;
  }
  return end == std::string_view::npos ? ansi : ansi.substr(0, end);
}

void MakeScreenPage(const WebTarget& t, const Source& s, const std::string& ansi,
                    const std::string& name, const std::string& what,
                    std::vector<std::string>& problems) {
  ScreenPage page;
  page.title = BoardTitle(s.bbsName, s.name + " " + what);
  page.heading = s.name + " " + what;
  page.feedHref = FeedName(s.number);
  page.screen = AnsiToHtml(ansi);
  Put(t, name, ScreenPageHtml(page), problems);
}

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
  return {records::PackedYear(date),      std::stoi(mmddyy.substr(0, 2)),
          std::stoi(mmddyy.substr(3, 2)), std::stoi(hhmmss.substr(0, 2)),
          std::stoi(hhmmss.substr(3, 2)), std::stoi(hhmmss.substr(6, 2))};
}

// page: the conference's page that the feed links, or empty for none.
void MakeFeed(const WebTarget& t, const Source& s, const std::string& page,
              std::vector<std::string>& problems) {
  Feed feed;
  feed.bbsName = s.bbsName;
  feed.conference = s.number;
  feed.conferenceName = s.name;
  feed.author = Trimmed(s.record.sysopName);
  if (feed.author.empty()) feed.author = s.bbsName.empty() ? "Sysop" : s.bbsName;
  feed.selfHref = FeedName(s.number);
  feed.pageHref = page;
  const std::string path = records::ConferenceFilePath(s.record, records::kMessageFileName);
  std::unique_ptr<platform::File> file;
  if (const platform::DosError rc =
          t.board.Open(path, platform::Access::kRead, platform::Share::kDenyNone, file)) {
    problems.push_back("conference " + std::to_string(s.number) + ": cannot read " +
                       t.board.HostNameOf(path) + " (DOS error " +
                       std::to_string(platform::DosCode(rc)) + ")");
    return;
  }
  for (const records::MessageEntry& m : s.index.messages) {
    FeedEntry e;
    e.number = m.header.messageNumber;
    e.headline = Trimmed(m.header.headline);
    std::vector<std::string> lines;
    // A message another node changed meanwhile shows what could be read.
    records::ReadMessageText(*file, m.offset, m.header.textLength, lines);
    e.text = MessageText(std::move(lines));
    e.written = WrittenAt(m.header);
    e.utcOffsetSeconds = t.clock.UtcOffsetSeconds(e.written);
    feed.entries.push_back(std::move(e));
  }
  Put(t, FeedName(s.number), AtomFeedXml(feed), problems);
}

void MakeConference(const WebTarget& t, const Source& s, std::vector<std::string>& problems) {
  std::string ansi;
  const Found bulletin = ReadAnsiFile(t, s, s.record.ansiBulletinFile, ansi, problems);
  if (bulletin == Found::kNews) {
    MakeScreenPage(t, s, ansi, BulletinPageName(s.number), "news", problems);
    if (t.pictures != nullptr && !ansi.empty()) {
      std::string png;
      std::string problem;
      if (t.pictures->Render(FirstLines(ansi, kPictureLines), png, problem))
        Put(t, PictureName(s.number), png, problems);
      else
        problems.push_back("conference " + std::to_string(s.number) + ": no picture: " + problem);
    } else if (t.pictures != nullptr) {
      Remove(t, PictureName(s.number), problems);
    }
  } else if (bulletin == Found::kNoNews) {
    Remove(t, BulletinPageName(s.number), problems);
    if (t.pictures != nullptr) Remove(t, PictureName(s.number), problems);
  }
  const Found notice = s.record.noticeWidth == 0
                           ? Found::kNoNews
                           : ReadAnsiFile(t, s, s.record.ansiNoticeFile, ansi, problems);
  if (notice == Found::kNews)
    MakeScreenPage(t, s, ansi, NoticePageName(s.number), "notice", problems);
  else if (notice == Found::kNoNews)
    Remove(t, NoticePageName(s.number), problems);
  // A conference that builds no bulletin (only its notice files) links its notice.
  MakeFeed(t, s,
           bulletin != Found::kNoNews ? BulletinPageName(s.number)
           : notice != Found::kNoNews ? NoticePageName(s.number)
                                      : std::string(),
           problems);
}

// A conference's files as it stands now: made when it has news, taken away
// when it has none (deleted messages must leave the feed); an unreadable
// message file leaves the old ones.
void RefreshOne(const WebTarget& t, int conference, std::vector<std::string>& problems) {
  Source s;
  switch (Load(t, conference, s, problems)) {
    case Found::kNews:
      MakeConference(t, s, problems);
      break;
    case Found::kNoNews:
      RemoveConference(t, conference, problems);
      break;
    case Found::kUnreadable:
      break;
  }
}

// What the index links: the files a conference with news has.
void MakeIndex(const WebTarget& t, std::vector<std::string>& problems) {
  std::vector<IndexEntry> entries;
  std::string bbsName = Trimmed(records::ReadBoardRecord(t.board).bbsName);
  for (int n = 0; n < records::kConferenceCount; ++n) {
    Source s;
    std::vector<std::string> ignored;  // each conference's own refresh reports them
    if (Load(t, n, s, ignored, true) != Found::kNews) continue;
    IndexEntry e;
    e.name = s.name;
    const bool bulletin =
        !common::IsBlank(s.record.ansiBulletinFile) &&
        t.board.Exists(records::ConferenceFilePath(s.record, s.record.ansiBulletinFile));
    if (bulletin) {
      e.bulletinHref = BulletinPageName(n);
      if (t.pictures != nullptr) e.pictureHref = PictureName(n);
    }
    if (s.record.noticeWidth != 0 && !common::IsBlank(s.record.ansiNoticeFile) &&
        t.board.Exists(records::ConferenceFilePath(s.record, s.record.ansiNoticeFile)))
      e.noticeHref = NoticePageName(n);
    e.feedHref = FeedName(n);
    entries.push_back(std::move(e));
  }
  Put(t, kIndexName, IndexPageHtml(bbsName.empty() ? "Inkpost" : bbsName, entries), problems);
}

}  // namespace

std::string BulletinPageName(int conference) { return Prefix(conference) + ".html"; }
std::string NoticePageName(int conference) { return Prefix(conference) + "-notice.html"; }
std::string PictureName(int conference) { return Prefix(conference) + ".png"; }
std::string FeedName(int conference) { return Prefix(conference) + ".atom"; }

std::vector<std::string> RefreshConference(const WebTarget& target, int conference) {
  std::vector<std::string> problems;
  RefreshOne(target, conference, problems);
  MakeIndex(target, problems);
  return problems;
}

std::vector<std::string> RefreshAll(const WebTarget& target) {
  std::vector<std::string> problems;
  for (int n = 0; n < records::kConferenceCount; ++n) RefreshOne(target, n, problems);
  MakeIndex(target, problems);
  return problems;
}

}  // namespace inkpost::web
