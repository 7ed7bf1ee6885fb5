#include "setup/news_commands.h"

#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

#include "builder/rebuild.h"
#include "builder/rebuild_state.h"
#include "common/read_fully.h"
#include "common/text.h"
#include "door/call_log.h"
#include "door/door_exit.h"
#include "door/session.h"
#include "door/timekeeping.h"
#include "news/rewrite_log.h"
#include "platform/linux/linux_clock.h"
#include "records/conference_record.h"
#include "records/message_file.h"
#include "records/message_reader.h"
#include "records/message_rewrite.h"
#include "records/message_store.h"
#include "setup/board_files.h"
#include "setup/headless_machine.h"
#include "setup/news_listing.h"
#include "setup/news_text.h"
#include "setup/user_text.h"
#include "setup/web_command.h"

namespace inkpost::setup {

namespace {

constexpr int kHeadlineTyped = 25;  // what the door's A takes
constexpr char kTab = '\t';
constexpr int kTabStop = 8;
constexpr unsigned char kNoBreakSpace = 255;  // CP437's; the stored blank-line byte
constexpr std::int16_t kNoTimeLimit = 32767;

// One conference, loaded for work: its record and where its messages are.
struct Conference {
  int number = 0;
  records::ConferenceRecord record;
  std::string where;  // "conference 0 (Main Board)"
  std::string messagePath;
};

class Board {
 public:
  explicit Board(const std::string& directory) : files_(BoardFiles(directory)) {}

  platform::DosFiles& files() { return *files_; }
  records::MessageStore store() { return {*files_, clock_, 0}; }

  Outcome Load(int number, Conference& c) {
    c.number = number;
    if (records::ReloadConference(*files_, number, c.record))
      return Failed("cannot read conference " + std::to_string(number) + " from QUARV.CNF");
    c.where = "conference " + std::to_string(number);
    if (common::IsBlank(c.record.conferenceName))
      return Refused(c.where + " is not set up (no name)");
    c.where += " (" + Shown(common::TrimTrailingBlanks(c.record.conferenceName)) + ")";
    if (common::IsBlank(c.record.conferenceDir)) return Refused(c.where + " has no directory");
    c.messagePath = records::ConferenceFilePath(c.record, records::kMessageFileName);
    return Done();
  }

  // The message of that number (the first, when several have it), found
  // without keeping the others.
  Outcome FindNumbered(const Conference& c, int number, records::MessageEntry& found) {
    records::MessageIndex index;
    const records::SoughtMessage sought{-1, static_cast<std::int16_t>(number)};
    if (const records::WalkResult rc =
            records::WalkMessageFile(*files_, c.messagePath, index, 0, sought))
      return CannotRead(c, rc.dosError);
    if (!index.found) return Refused(c.where + " has no message " + std::to_string(number));
    found = *index.found;
    return Done();
  }

  static Outcome CannotRead(const Conference& c, platform::DosError rc) {
    return Failed(c.where + ": cannot read " + ToUtf8(c.messagePath) + " (DOS error " +
                  std::to_string(platform::DosCode(rc)) + ")");
  }

  // The lines of a message, at most the 100 the editor keeps.
  Outcome Lines(const Conference& c, const records::MessageEntry& m,
                std::vector<std::string>& lines) {
    std::unique_ptr<platform::File> file;
    platform::DosError rc =
        files_->Open(c.messagePath, platform::Access::kRead, platform::Share::kDenyNone, file);
    if (!rc) rc = ReadText(*file, m, lines);
    if (rc)
      return Failed(c.where + ": cannot read message " + std::to_string(m.header.messageNumber));
    return Done();
  }

 private:
  static platform::DosError ReadText(platform::File& file, const records::MessageEntry& m,
                                     std::vector<std::string>& lines) {
    const std::int64_t length = m.nextOffset - m.offset - records::kHeaderSize;
    std::string stored(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)), '\0');
    std::size_t got = 0;
    if (const platform::DosError rc = common::ReadFullyAt(file, m.offset + records::kHeaderSize,
                                                          stored.data(), stored.size(), got))
      return rc;
    stored.resize(got);
    lines = records::DecodeMessageText(stored, records::kMaxTextEdited);
    return platform::DosError::kNone;
  }

  std::unique_ptr<platform::DosFiles> files_;
  platform::LinuxClock clock_;
};

// The target's conference, and its message of that number.
Outcome FindNumbered(Board& board, const NewsTarget& target, int number, Conference& c,
                     records::MessageEntry& m) {
  if (Outcome o = board.Load(target.conferences.at(0), c); !o.ok()) return o;
  return board.FindNumbered(c, number, m);
}

std::string Trimmed(const std::string& cp437) { return Shown(common::TrimTrailingBlanks(cp437)); }

std::string DateOf(const records::NewsHeader& h) {
  const auto word = static_cast<std::uint16_t>(h.createdDate);
  const std::string mmddyy = records::DateText(word);  // mm/dd/yy
  return std::to_string(records::PackedYear(word)) + "-" + mmddyy.substr(0, 2) + "-" +
         mmddyy.substr(3, 2);
}

std::string TimeOf(const records::NewsHeader& h) {
  return records::TimeText(static_cast<std::uint16_t>(h.createdTime));
}

// Tabs to blanks at every 8th column; a CP437 no-break space to a blank,
// since the byte stands for a blank line in the file.
std::string Untabbed(const std::string& cp437) {
  std::string out;
  for (const char c : cp437) {
    if (c == kTab) {
      do out += ' ';
      while (out.size() % kTabStop != 0);
    } else {
      out += static_cast<unsigned char>(c) == kNoBreakSpace ? ' ' : c;
    }
  }
  return out;
}

// Walks the line once: each piece is cut from what is left, never copied again.
void Wrap(const std::string& whole, std::vector<std::string>& lines) {
  const std::string trimmed = common::TrimTrailingBlanks(whole);
  std::string_view line = trimmed;
  while (static_cast<int>(line.size()) > records::kLineWidth) {
    std::size_t cut = line.rfind(' ', records::kLineWidth);
    std::size_t next = cut + 1;
    if (cut == std::string_view::npos || cut == 0) cut = next = records::kLineWidth;
    lines.push_back(common::TrimTrailingBlanks(line.substr(0, cut)));
    line.remove_prefix(next);
  }
  lines.emplace_back(line);
}

// More than a message can hold in any spelling: 100 lines of 60 characters
// of three UTF-8 bytes each, with their line ends, fit many times over.
constexpr std::size_t kLargestText = 256 * 1024;

// The text as typed, read no further than the largest that can be a message.
Outcome ReadTyped(std::istream& text, std::string& typed) {
  typed.assign(kLargestText + 1, '\0');
  text.read(typed.data(), static_cast<std::streamsize>(typed.size()));
  typed.resize(static_cast<std::size_t>(text.gcount()));
  if (typed.size() > kLargestText)
    return Refused("news add: the text is larger than " + std::to_string(kLargestText) +
                   " bytes; a message holds " + std::to_string(records::kMaxLines) + " lines of " +
                   std::to_string(records::kLineWidth) + " characters");
  return Done();
}

std::string RewriteFailure(const Conference& c, records::RewriteStatus status) {
  return c.where + ": " + common::TrimTrailingBlanks(records::RewriteFailureText(status));
}

// The call log says where a change came from: not a caller on a node.
constexpr const char* kAddEvent = "add by inkpost-setup";
constexpr const char* kDeleteEvent = "delete by inkpost-setup";
constexpr const char* kRebuildEvent = "rebuild by inkpost-setup";

// The messages of the conference's file, counted without keeping them.
Outcome CountMessages(Board& board, const Conference& c, std::size_t& count) {
  records::MessageIndex index;
  if (const records::WalkResult rc =
          records::WalkMessageFile(board.files(), c.messagePath, index, 0))
    return Failed(c.where + ": cannot read " + ToUtf8(c.messagePath) + " (DOS error " +
                  std::to_string(platform::DosCode(rc.dosError)) + ")");
  count = index.count;
  return Done();
}

// "2000 of 2003 messages built (the newest 2000)": a rebuild builds no more
// than its limit, and says so rather than claim the whole file.
std::string RebuildCountText(std::int32_t built, std::size_t held) {
  std::string text = std::to_string(built) + " of " + std::to_string(held) +
                     (held == 1 ? " message" : " messages") + " built";
  if (static_cast<std::size_t>(built) < held && built == builder::kMaxBuiltMessages)
    text += " (the newest " + std::to_string(built) + ")";
  return text;
}

// The outcome with a warning when the call log did not take its line, as
// the door says when it ends.
Outcome Logged(Outcome outcome, const HeadlessMachine& machine) {
  if (!machine.logProblem().empty())
    outcome.warnings.push_back(machine.logProblem() + " (the line was not logged)");
  return outcome;
}

// Empty, or why the line could not be logged.
std::string Log(const NewsTarget& target, const char* what, const records::ConferenceRecord& record,
                std::optional<std::int16_t> number, std::string_view headline,
                records::RewriteStatus status) {
  HeadlessMachine machine(target.boardDirectory);
  door::Session s(machine);
  news::LogRewrite(s, what, record, number, headline, status);
  return machine.logProblem();
}

Outcome Logged(Outcome outcome, const std::string& logProblem) {
  if (!logProblem.empty()) outcome.warnings.push_back(logProblem + " (the line was not logged)");
  return outcome;
}

// Characters that code page 437 lacks: refused, or each one a warning and
// the outcome kReplaced.
Outcome Unmatched(const std::string& where, const std::vector<UnmappedCharacter>& found,
                  Unmapped unmapped) {
  Outcome outcome = Done();
  for (const UnmappedCharacter& u : found) {
    const std::string what = where + "line " + std::to_string(u.line) + ", column " +
                             std::to_string(u.column) + ": " + CodePointName(u.codePoint) +
                             " has no code page 437 form";
    if (unmapped == Unmapped::kRefused) return Refused(what + " (nothing added)");
    outcome.warnings.push_back(what + "; stored as ?");
    outcome.status = Status::kReplaced;
  }
  return outcome;
}

}  // namespace

Outcome MessageLines(std::string_view typed, std::vector<std::string>& lines, Unmapped unmapped) {
  std::vector<UnmappedCharacter> found;
  const std::string cp437 = NewsTextToCp437(typed, found);
  Outcome done = Unmatched("the text, ", found, unmapped);
  if (done.status == Status::kRefused) return done;
  std::vector<std::string> raw;
  std::istringstream in(cp437);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Untabbed(line);
    if (HasControlByte(line))
      return Refused("line " + std::to_string(raw.size() + 1) +
                     " of the text holds a control "
                     "character");
    raw.push_back(line);
  }
  lines.clear();
  for (const std::string& line : raw) Wrap(line, lines);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // The store keeps a blank line as 60 blanks, as the entry's B gives it.
  for (std::string& line : lines)
    if (line.empty()) line.assign(records::kLineWidth, ' ');
  if (static_cast<int>(lines.size()) > records::kMaxLines)
    return Refused("the text makes " + std::to_string(lines.size()) + " lines; a message holds " +
                   std::to_string(records::kMaxLines));
  return done;
}

std::vector<int> ConferencesSetUp(const std::string& boardDirectory) {
  auto files = BoardFiles(boardDirectory);
  std::vector<int> set;
  for (int n = 0; n < records::kConferenceCount; ++n)
    if (!common::IsBlank(records::LoadConference(*files, n).conferenceName)) set.push_back(n);
  return set;
}

Outcome ListNews(const NewsTarget& target, std::ostream& out) {
  Board board(target.boardDirectory);
  BlockWriter writer(out);
  for (const int n : target.conferences) {
    Conference c;
    if (Outcome o = board.Load(n, c); !o.ok()) return o;
    if (target.conferences.size() > 1) writer.Put(c.where + ":\n");
    const StoredWalk walked = EachStoredMessage(
        board.files(), c.messagePath, false,
        [&](const std::uint8_t* header, std::string_view) { PutListLine(writer, header); });
    if (walked.rc) return Board::CannotRead(c, walked.rc);
  }
  return Done();
}

Outcome ShowNews(const NewsTarget& target, int number, std::ostream& out) {
  Board board(target.boardDirectory);
  Conference c;
  records::MessageEntry m;
  if (Outcome o = FindNumbered(board, target, number, c, m); !o.ok()) return o;
  std::vector<std::string> lines;
  if (Outcome o = board.Lines(c, m, lines); !o.ok()) return o;
  out << "Message " << number << "  " << DateOf(m.header) << " " << TimeOf(m.header) << "  "
      << Trimmed(m.header.headline) << "\n";
  for (const std::string& line : lines) out << Trimmed(line) << "\n";
  return Done();
}

namespace {

// A producer that failed gives an empty message: published, it is empty news.
Outcome RefuseEmptyMessage(const std::string& headline, const std::vector<std::string>& lines) {
  if (!common::IsBlank(headline)) return Done();
  for (const std::string& line : lines)
    if (!common::IsBlank(line)) return Done();
  return Refused("news add: no headline and no text: nothing added");
}

}  // namespace

Outcome AddNews(const NewsTarget& target, const std::string& headline, std::istream& text,
                std::ostream& out, Unmapped unmapped) {
  std::vector<UnmappedCharacter> found;
  const std::string stored = NewsTextToCp437(headline, found);
  Outcome converted = Unmatched("--headline, ", found, unmapped);
  if (converted.status == Status::kRefused) return converted;
  if (HasControlByte(stored))
    return Refused("--headline: \"" + headline + "\" holds a control character");
  if (static_cast<int>(stored.size()) > kHeadlineTyped) {
    // An ellipsis takes three: show what would have been stored.
    const std::string asStored = ToUtf8(stored);
    return Refused("--headline: \"" + headline + "\" is longer than 25 characters" +
                   (asStored == headline ? "" : " as stored (\"" + asStored + "\")"));
  }
  std::vector<std::string> lines;
  std::string typed;
  if (Outcome o = ReadTyped(text, typed); !o.ok()) return o;
  Outcome textConverted = MessageLines(typed, lines, unmapped);
  if (textConverted.status != Status::kDone && textConverted.status != Status::kReplaced)
    return textConverted;
  for (std::string& w : textConverted.warnings) converted.warnings.push_back(std::move(w));
  if (textConverted.status == Status::kReplaced) converted.status = Status::kReplaced;
  if (Outcome o = RefuseEmptyMessage(stored, lines); !o.ok()) return o;

  Board board(target.boardDirectory);
  Conference c;
  if (Outcome o = board.Load(target.conferences.at(0), c); !o.ok()) return o;
  std::int16_t number = 0;
  const records::RewriteStatus status =
      records::PrependMessage(board.store(), static_cast<std::int16_t>(c.number), c.record,
                              common::TrimTrailingBlanks(stored), lines, number);
  const std::string logProblem = Log(
      target, kAddEvent, c.record,
      status == records::RewriteStatus::kDone ? std::optional<std::int16_t>(number) : std::nullopt,
      stored, status);
  if (status != records::RewriteStatus::kDone)
    return Logged(Failed(RewriteFailure(c, status)), logProblem);
  out << "added message " << number << " to " << c.where << "\n";
  return Logged(converted, logProblem);
}

Outcome DeleteNews(const NewsTarget& target, int number, std::ostream& out) {
  Board board(target.boardDirectory);
  Conference c;
  records::MessageEntry m;
  if (Outcome o = FindNumbered(board, target, number, c, m); !o.ok()) return o;
  const std::string headline = m.header.headline;
  const records::RewriteStatus status =
      records::RemoveMessage(board.store(), static_cast<std::int16_t>(c.number), c.record, m.offset,
                             static_cast<std::int16_t>(number));
  const std::string logProblem =
      Log(target, kDeleteEvent, c.record, static_cast<std::int16_t>(number), headline, status);
  if (status == records::RewriteStatus::kMessageGone)
    return Logged(Refused(c.where + " has no message " + std::to_string(number)), logProblem);
  if (status != records::RewriteStatus::kDone)
    return Logged(Failed(RewriteFailure(c, status)), logProblem);
  out << "deleted message " << number << " of " << c.where << "\n";
  Outcome done = Done();
  // The web site drops the message too; the delete stands whatever fails there.
  if (!target.webDirectory.empty()) {
    for (const std::string& problem :
         RefreshWebFiles(target.boardDirectory, target.webDirectory, c.number, target.webUrl))
      done.warnings.push_back(c.where + ": web files: " + problem);
  }
  return Logged(done, logProblem);
}

Outcome RebuildNews(const NewsTarget& target, std::ostream& out) {
  std::vector<std::string> warnings;
  for (const int n : target.conferences) {
    HeadlessMachine machine(target.boardDirectory);
    Board board(target.boardDirectory);
    Conference c;
    if (Outcome o = board.Load(n, c); !o.ok()) return o;
    door::Session s(machine);
    // What the door would have read at start, so the builder keeps off it.
    s.door.filesRead = FilesTheDoorReads(board.files());
    s.door.localMode = true;
    s.door.timeLimit = kNoTimeLimit;
    s.door.clockNow = s.door.callStart = door::NowSeconds(s);
    door::LogEvent(s, std::string(kRebuildEvent) + ": " + builder::RebuildLogText(c.record));
    std::int32_t built = 0;
    std::string stopped;
    try {
      built = builder::RebuildBulletins(s, c.record, &stopped);
    } catch (const door::DoorExit&) {
      return Logged(Failed(c.where + ": the rebuild failed"), machine);
    }
    if (!stopped.empty()) return Logged(Failed(c.where + ": " + stopped), machine);
    std::size_t held = 0;
    if (Outcome o = CountMessages(board, c, held); !o.ok()) return o;
    out << c.where << ": " << RebuildCountText(built, held)
        << (c.record.outputStyle == 0 ? " (style 0: the notice files, no bulletins)" : "") << "\n";
    // The web files follow the bulletins; what fails there is said and logged, and the
    // rebuild stands.
    if (!target.webDirectory.empty()) {
      for (const std::string& problem :
           RefreshWebFiles(target.boardDirectory, target.webDirectory, n, target.webUrl)) {
        door::LogEvent(s, "web files: " + problem);
        warnings.push_back(c.where + ": web files: " + problem);
      }
    }
    if (!machine.logProblem().empty())
      warnings.push_back(machine.logProblem() + " (the line was not logged)");
  }
  Outcome done = Done();
  done.warnings = std::move(warnings);
  return done;
}

Outcome ExportNews(const NewsTarget& target, std::ostream& out) {
  Board board(target.boardDirectory);
  // Written as the walk goes, so that memory stays the same for a file of
  // any length; a failure on the way leaves the array unclosed.
  BlockWriter writer(out);
  JsonExport json(writer);
  for (const int n : target.conferences) {
    Conference c;
    if (Outcome o = board.Load(n, c); !o.ok()) return o;
    const StoredWalk walked = EachStoredMessage(
        board.files(), c.messagePath, true,
        [&](const std::uint8_t* header, std::string_view text) { json.Message(n, header, text); });
    if (walked.message)
      return Failed(c.where + ": cannot read message " + std::to_string(*walked.message));
    if (walked.rc) return Board::CannotRead(c, walked.rc);
  }
  json.End();
  return Done();
}

}  // namespace inkpost::setup
