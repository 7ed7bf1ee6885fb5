#include "setup/config_editor.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "builder/file_names.h"
#include "common/text.h"
#include "door/work_files.h"
#include "platform/linux/regular_file.h"
#include "records/rewrite_work.h"
#include "setup/board_files.h"
#include "setup/headless_machine.h"
#include "setup/readable_colours.h"
#include "setup/user_text.h"

namespace inkpost::setup {

namespace {

using records::ConferenceRecord;
using records::kBbsNameWidth;

std::string OptionName(const FieldSpec& f) { return std::string("--") + f.option; }

// The stored form of a typed text, or the reason it cannot be stored.
Outcome TypedText(const std::string& what, const std::string& typed, int width,
                  std::string& cp437) {
  std::string error;
  cp437 = ToCp437(typed, error);
  if (!error.empty()) return Refused(what + ": \"" + typed + "\" " + error);
  if (HasControlByte(cp437)) return Refused(what + ": \"" + typed + "\" holds a control character");
  if (static_cast<int>(cp437.size()) > width)
    return Refused(what + ": \"" + typed + "\" is longer than " + std::to_string(width) +
                   " characters");
  return Done();
}

Outcome CheckText(const FieldSpec& f, const std::string& typed, const std::string& boardDirectory,
                  std::string& stored) {
  const std::string what = OptionName(f);
  if (Outcome o = TypedText(what, typed, f.width, stored); !o.ok()) return o;
  const bool blank = common::IsBlank(stored);
  switch (f.rule) {
    case TextRule::kAny:
      break;
    case TextRule::kDirectory: {
      if (blank) return Refused(what + ": a conference needs a directory");
      auto files = BoardFiles(boardDirectory);
      if (!DirectoryExists(*files, stored)) {
        Outcome o;
        o.warnings.push_back(what + ": " + typed + " does not exist (yet): the door needs it");
        return o;
      }
      break;
    }
    case TextRule::kBulletinName:
    case TextRule::kNoticeName:
      if (blank && f.rule == TextRule::kNoticeName) break;
      if (!builder::IsValidFileName(stored))
        return Refused(what + ": \"" + typed + "\" is not a DOS file name (8.3, no directory)");
      if (builder::IsMessageStoreName(stored))
        return Refused(what + ": \"" + typed + "\" is a file of the news messages");
      break;
  }
  return Done();
}

Outcome CheckNumber(const FieldSpec& f, const std::string& typed, long& value) {
  const std::string what = OptionName(f);
  const char* begin = typed.data();
  const char* end = begin + typed.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || typed.empty())
    return Refused(what + ": \"" + typed + "\" is not a whole number");
  if (!f.choices.empty()) {
    if (std::find(f.choices.begin(), f.choices.end(), value) != f.choices.end()) return Done();
    std::string list;
    for (std::size_t i = 0; i < f.choices.size(); ++i)
      list += (i == 0                      ? ""
               : i + 1 == f.choices.size() ? " or "
                                           : ", ") +
              std::to_string(f.choices[i]);
    return Refused(what + ": " + typed + " is not one of " + list);
  }
  if (value < f.minimum || value > f.maximum)
    return Refused(what + ": " + typed + " is outside " + std::to_string(f.minimum) + " to " +
                   std::to_string(f.maximum));
  return Done();
}

}  // namespace

const std::vector<FieldSpec>& ConferenceFields() {
  using R = ConferenceRecord;
  // Widths and ranges are the record's own.
  auto text = [](const char* option, const char* help, std::string R::*member,
                 TextRule rule = TextRule::kAny) {
    return FieldSpec{option, help, member, records::FieldOf(member).width, rule};
  };
  auto number = [](const char* option, const char* help, std::int16_t R::*member,
                   std::vector<long> choices = {}) {
    const records::IntField& f = records::FieldOf(member);
    return FieldSpec{option, help,      nullptr,   0,      TextRule::kAny,
                     member, f.minimum, f.maximum, choices};
  };
  auto colour = [&number](const char* option, std::int16_t R::*member) {
    return number(option, "text attribute 0-255", member);
  };
  static const std::vector<FieldSpec> kFields = {
      text("name", "conference name (blank: not available)", &R::conferenceName),
      text("dir", "conference directory, DOS form (C:\\NEWS; blank: not available)",
           &R::conferenceDir, TextRule::kDirectory),
      text("ansi-bulletin", "ANSI bulletin file name (8.3)", &R::ansiBulletinFile,
           TextRule::kBulletinName),
      text("ansi-notice", "ANSI news notice file name (8.3, blank: none)", &R::ansiNoticeFile,
           TextRule::kNoticeName),
      text("ascii-bulletin", "plain bulletin file name (8.3)", &R::asciiBulletinFile,
           TextRule::kBulletinName),
      text("ascii-notice", "plain news notice file name (8.3, blank: none)", &R::asciiNoticeFile,
           TextRule::kNoticeName),
      text("sysop", "the conference's sysop", &R::sysopName),
      number("notice-width", "notice files: 0 none, 40, or 60 columns", &R::noticeWidth,
             {0, 40, 60}),
      number("next-message", "number of the next new message, 0-32767", &R::nextMessageNumber),
      number("message-count", "message counter, 0-32767", &R::messageCount),
      number("style", "0 notice files only, 1 Plain, 2 Newspaper, 3 Printer Paper, 4 Banner",
             &R::outputStyle),
      colour("color-bbs-name", &R::colorBbsName),
      colour("color-header", &R::colorHeader),
      colour("color-headline", &R::colorHeadline),
      colour("color-border", &R::colorBorder),
      colour("color-line1", &R::colorLine1),
      colour("color-line2", &R::colorLine2),
      number("trailer", "closing character code 0-255, 0 none", &R::trailerChar),
  };
  return kFields;
}

const FieldSpec* FindField(const std::string& option) {
  for (const auto& f : ConferenceFields())
    if (option == f.option) return &f;
  return nullptr;
}

Outcome ApplyChanges(ConferenceRecord& record, const std::vector<FieldChange>& changes,
                     const std::string& boardDirectory) {
  ConferenceRecord changed = record;
  Outcome result;
  for (const auto& change : changes) {
    const FieldSpec& f = *change.field;
    Outcome o;
    if (f.text) {
      std::string stored;
      o = CheckText(f, change.value, boardDirectory, stored);
      if (o.ok()) changed.*f.text = common::FixedField(stored, f.width);
    } else {
      long value = 0;
      o = CheckNumber(f, change.value, value);
      if (o.ok()) changed.*f.number = static_cast<std::int16_t>(value);
    }
    if (!o.ok()) return o;
    result.warnings.insert(result.warnings.end(), o.warnings.begin(), o.warnings.end());
  }
  record = changed;
  return result;
}

std::string NameOfFileTheDoorReads(const ConferenceRecord& record,
                                   const std::string& boardDirectory) {
  auto files = BoardFiles(boardDirectory);
  const std::vector<std::string> read = FilesTheDoorReads(*files);
  for (const FieldSpec& f : ConferenceFields()) {
    if (f.rule != TextRule::kBulletinName && f.rule != TextRule::kNoticeName) continue;
    if (common::IsBlank(record.*f.text)) continue;
    const std::string path = records::ConferenceFilePath(record, record.*f.text);
    for (const std::string& name : read)
      if (files->SameFile(path, name))
        return OptionName(f) + ": \"" + ToUtf8(common::TrimTrailingBlanks(record.*f.text)) +
               "\" is " + ToUtf8(name) + ", a file the door reads";
  }
  return {};
}

namespace {

bool SameHostFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  // Not there yet: the same directory and the same name in any letter case,
  // as the door matches names.
  const fs::path one = fs::weakly_canonical(a, ec), other = fs::weakly_canonical(b, ec);
  return one.parent_path() == other.parent_path() &&
         std::ranges::equal(
             one.filename().string(), other.filename().string(),
             [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::string NameOfFileTheDoorWrites(const ConferenceRecord& record,
                                    const std::string& boardDirectory) {
  auto files = BoardFiles(boardDirectory);
  const std::string dir = common::TrimTrailingBlanks(record.conferenceDir);
  const bool inDoorDirectory = !dir.empty() && files->SameFile(dir, ".");
  const std::string log = CallLogPath(boardDirectory);
  for (const FieldSpec& f : ConferenceFields()) {
    if (f.rule != TextRule::kBulletinName && f.rule != TextRule::kNoticeName) continue;
    if (common::IsBlank(record.*f.text)) continue;
    const std::string name = common::TrimTrailingBlanks(record.*f.text);
    const std::string quoted = OptionName(f) + ": \"" + ToUtf8(name) + "\" is ";
    if (inDoorDirectory && terminal::IsWorkFileName(name))
      return quoted + "a working file the door makes in its directory";
    const std::string host = files->HostNameOf(records::ConferenceFilePath(record, name));
    if (!log.empty() && log != platform::LogFile::kNone && SameHostFile(host, log))
      return quoted + "the call log, " + log;
  }
  return {};
}

Outcome CreateConfigFile(const std::string& path, bool overwrite) {
  if (!overwrite && std::filesystem::exists(path))
    return Refused(path + " exists already (use --force to make it anew)");
  ConferenceRecord blank = records::DecodeConferenceRecord(
      reinterpret_cast<const std::uint8_t*>(std::string(records::kRecordSize, ' ').data()));
  blank.reserved = {0, 0};
  for (const auto& f : ConferenceFields())
    if (f.number) blank.*f.number = 0;
  for (const ReadableColour& c : kReadableColours) blank.*c.member = c.attribute;
  std::string bytes(records::kRecordSize, '\0');
  records::EncodeConferenceRecord(blank, reinterpret_cast<std::uint8_t*>(bytes.data()));
  std::string file;
  for (int i = 0; i < records::kConferenceCount; ++i) file += bytes;
  file += std::string(kBbsNameWidth, ' ') + std::string(records::kRecordSize - kBbsNameWidth, '\0');
  std::string problem;
  if (!platform::WriteRegularFile(path, platform::WriteMode::kCreate, 0, file, problem))
    return Failed("cannot write " + path + " (" + problem + ")");
  return Done(path + " made: 100 blank conferences and a blank BBS name");
}

namespace {
// Where a command looked, said in full: it may have been run anywhere.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  return std::filesystem::absolute(path, ec).lexically_normal().string();
}
long long RecordOffset(int recordNumber) {
  return static_cast<long long>(recordNumber - 1) * records::kRecordSize;
}
}  // namespace

Outcome ReadRecord(const std::string& path, int recordNumber, std::string& bytes) {
  std::string problem;
  if (!platform::ReadRegularFile(path, RecordOffset(recordNumber), records::kRecordSize, bytes,
                                 problem))
    return Failed("cannot open " + Absolute(path) + " (" + problem +
                  "; make it with: inkpost-setup create, or name the board with --board DIR)");
  if (bytes.size() != records::kRecordSize)
    return Failed(path + " has no record " + std::to_string(recordNumber));
  return Done();
}

Outcome WriteRecord(const std::string& path, int recordNumber, const std::string& bytes) {
  std::string problem;
  if (!platform::WriteRegularFile(path, platform::WriteMode::kInPlace, RecordOffset(recordNumber),
                                  std::string_view(bytes).substr(0, records::kRecordSize), problem))
    return Failed("cannot write " + path + " (" + problem + ")");
  return Done();
}

namespace {

// A set takes the conference's rewrite lock, as the door's S and U do: an
// add or a delete on any node waits, so the counters read are the counters
// written back. A directory that holds no lock file (none yet, missing, not
// writable) is one where no rewrite can run either: null, and no wait.
std::unique_ptr<platform::Lock> LockConference(platform::Files& files,
                                               const ConferenceRecord& stored) {
  std::unique_ptr<platform::Lock> lock;
  if (common::IsBlank(stored.conferenceDir)) return lock;
  if (files.LockExclusive(records::ConferenceFilePath(stored, records::kLockName), lock))
    lock.reset();
  return lock;
}

ConferenceRecord Decoded(const std::string& bytes) {
  return records::DecodeConferenceRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

}  // namespace

Outcome SetConference(const std::string& path, int conference,
                      const std::vector<FieldChange>& changes,
                      const std::function<void()>& beforeWrite) {
  // The values are judged before the file is even read: a refusal is a refusal.
  ConferenceRecord scratch;
  if (Outcome o = ApplyChanges(scratch, changes, BoardDirectoryOf(path)); !o.ok()) return o;
  std::string bytes;
  if (Outcome o = ReadRecord(path, conference + 1, bytes); !o.ok()) return o;
  auto files = BoardFiles(BoardDirectoryOf(path));
  const std::unique_ptr<platform::Lock> lock = LockConference(*files, Decoded(bytes));
  // Read again under the lock: only the fields asked for change.
  if (lock) {
    if (Outcome o = ReadRecord(path, conference + 1, bytes); !o.ok()) return o;
  }
  ConferenceRecord record = Decoded(bytes);
  Outcome applied = ApplyChanges(record, changes, BoardDirectoryOf(path));
  if (!applied.ok()) return applied;
  if (const std::string why = NameOfFileTheDoorReads(record, BoardDirectoryOf(path)); !why.empty())
    return Refused(why);
  if (const std::string why = NameOfFileTheDoorWrites(record, BoardDirectoryOf(path)); !why.empty())
    return Refused(why);
  records::EncodeConferenceRecord(record, reinterpret_cast<std::uint8_t*>(bytes.data()));
  if (beforeWrite) beforeWrite();
  Outcome written = WriteRecord(path, conference + 1, bytes);
  written.warnings = applied.warnings;
  if (written.ok()) {
    written.done = "conference " + std::to_string(conference);
    if (!common::IsBlank(record.conferenceName))
      written.done += " (" + ToUtf8(common::TrimTrailingBlanks(record.conferenceName)) + ")";
    written.done += " set:";
    for (const FieldChange& change : changes)
      written.done +=
          std::string(&change == &changes.front() ? " --" : ", --") + change.field->option;
  }
  return written;
}

Outcome SetBoardName(const std::string& path, const std::string& name) {
  std::string stored;
  if (Outcome o = TypedText("--name", name, kBbsNameWidth, stored); !o.ok()) return o;
  std::string bytes;
  if (Outcome o = ReadRecord(path, records::kBoardRecordNumber, bytes); !o.ok()) return o;
  bytes.replace(0, kBbsNameWidth, common::FixedField(stored, kBbsNameWidth));
  Outcome written = WriteRecord(path, records::kBoardRecordNumber, bytes);
  if (written.ok()) written.done = "BBS name set to \"" + ToUtf8(stored) + "\"";
  return written;
}

Outcome ShowConference(const std::string& path, int conference, std::ostream& out) {
  std::string bytes;
  if (Outcome o = ReadRecord(path, conference + 1, bytes); !o.ok()) return o;
  const ConferenceRecord r =
      records::DecodeConferenceRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  out << "conference " << conference << (common::IsBlank(r.conferenceName) ? " (not set up)" : "")
      << "\n";
  for (const auto& f : ConferenceFields()) {
    out << "  " << f.option << ": ";
    if (f.text) {
      out << '"' << Shown(common::TrimTrailingBlanks(r.*f.text)) << '"';
    } else {
      out << r.*f.number;
    }
    out << "\n";
  }
  return Done();
}

Outcome ShowBoard(const std::string& path, std::ostream& out) {
  std::string bytes;
  if (Outcome o = ReadRecord(path, records::kBoardRecordNumber, bytes); !o.ok()) return o;
  out << "bbs name: \"" << Shown(common::TrimTrailingBlanks(bytes.substr(0, kBbsNameWidth)))
      << "\"\n";
  return Done();
}

}  // namespace inkpost::setup
