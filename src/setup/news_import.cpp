/*
 * Imports a news feed into one conference as board messages, adding only entries whose ids it has
 * not recorded. The source is read, parsed and stripped of repeated ids before the import lock is
 * taken; then the id list is read, the entries are sorted oldest first, and each new one is
 * stored, logged and recorded in turn. The id list ties runs together, so it is read and written
 * under the lock and saved after each message. A dry run takes the same path but neither locks nor
 * writes. Rebuilding or refreshing web files comes last, after the lock is released.
 */
#include "setup/news_import.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_set>

#include "common/text.h"
#include "door/session.h"
#include "news/rewrite_log.h"
#include "platform/linux/feed_fetch.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/local_time.h"
#include "platform/linux/xml_document.h"
#include "records/conference_record.h"
#include "records/message_file.h"
#include "records/message_rewrite.h"
#include "records/message_store.h"
#include "setup/board_files.h"
#include "setup/feed_entries.h"
#include "setup/feed_message.h"
#include "setup/headless_machine.h"
#include "setup/imported_ids.h"
#include "setup/user_text.h"
#include "setup/web_command.h"

namespace inkpost::setup {

namespace {

// The call log says where a change came from: not a caller on a node.
constexpr const char* kImportEvent = "import by inkpost-setup";

// Stamps each message with its entry's time; waits run on the real clock.
class StampClock : public platform::Clock {
 public:
  // Must be set before each message is stored, since Now() returns it unchanged.
  platform::DateTime stamp;
  platform::DateTime Now() override { return stamp; }
  int UtcOffsetSeconds(const platform::DateTime& local) override {
    return real_.UtcOffsetSeconds(local);
  }
  long long ElapsedMilliseconds() override { return real_.ElapsedMilliseconds(); }

 private:
  platform::LinuxClock real_;
};

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != start[i]) return false;
  return true;
}

// Read no further than the largest feed and one byte, to tell it is larger.
Outcome ReadBounded(std::istream& in, const std::string& name, std::string& bytes) {
  bytes.assign(kLargestFeed + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Cuts the zero padding back to what was read. A short read sets failbit and eofbit but not
  // badbit, so a small or empty input still passes the check below.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return Failed("news import: " + name + ": cannot read it");
  if (bytes.size() > kLargestFeed)
    return Failed("news import: " + name + ": the feed is larger than " +
                  std::to_string(kLargestFeed) + " bytes; nothing added");
  return Done();
}

Outcome ReadSource(const ImportOptions& options, std::string& bytes) {
  const std::string& source = options.source;
  if (StartsWithNoCase(source, "http://") || StartsWithNoCase(source, "https://")) {
    platform::FetchLimits limits;
    limits.totalSeconds = options.timeoutSeconds;
    // The connect limit may not outlast the whole fetch: with a timeout of 5 seconds, a longer
    // connect limit comes down to 5, while a shorter one stays.
    limits.connectSeconds = std::min(limits.connectSeconds, options.timeoutSeconds);
    limits.maxBytes = kLargestFeed;
    if (const std::string why = platform::FetchUrl(source, limits, bytes); !why.empty())
      return Failed("news import: " + source + ": " + why + "; nothing added");
    return Done();
  }
  if (source.find("://") != std::string::npos)
    return Refused("news import: " + source + ": only http:// and https:// are fetched");
  if (source == "-") return ReadBounded(std::cin, "standard input", bytes);
  std::ifstream file(source, std::ios::binary);
  if (!file) return Failed("news import: cannot open " + source);
  return ReadBounded(file, source, bytes);
}

// An entry's time as the board's clock shows it, or now when it has none.
platform::DateTime LocalStamp(const FeedEntry& entry, platform::Clock& clock) {
  return entry.published ? platform::LocalTimeOf(*entry.published) : clock.Now();
}

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string StampText(const platform::DateTime& t) {
  return std::to_string(t.year) + "-" + TwoDigits(t.month) + "-" + TwoDigits(t.day) + " " +
         TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

std::string Named(const FeedEntry& entry) { return "entry \"" + entry.key + "\""; }

// One warning per entry, listing each character once.
void WarnUnmapped(const FeedEntry& entry, const FeedMessage& m, Outcome& outcome) {
  if (m.unmapped.empty()) return;
  // Insertion fails for a repeat, so a character that occurs five times is named once, and the
  // size of the set picks "has" or "have".
  std::set<char32_t> seen;
  std::string names;
  for (const UnmappedCharacter& u : m.unmapped)
    if (seen.insert(u.codePoint).second)
      names += (names.empty() ? "" : ", ") + CodePointName(u.codePoint);
  outcome.warnings.push_back(Named(entry) + ": " + names + (seen.size() == 1 ? " has" : " have") +
                             " no code page 437 form; stored as ?");
  // A failure later in the import overwrites this status, but the warning stays in the list.
  outcome.status = Status::kReplaced;
}

// The entries in the order they go in: oldest first; of two at one time
// (or none), the later in the feed first, since feeds put the newest on top.
std::vector<const FeedEntry*> OldestFirst(const Feed& feed, platform::Clock& clock,
                                          std::vector<platform::DateTime>& stamps) {
  std::vector<std::size_t> order(feed.entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // An entry without a time counts as the latest possible, so it goes in after the dated ones.
  // With feed times 200, 100, none, none at positions 0 to 3, the order becomes 1, 0, 3, 2.
  const auto when = [&](std::size_t i) { return feed.entries[i].published.value_or(INT64_MAX); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (when(a) != when(b)) return when(a) < when(b);
    return a > b;
  });
  std::vector<const FeedEntry*> sorted;
  stamps.clear();
  // Both vectors grow together, so stamps[i] belongs to sorted[i]. The pointers lead into
  // feed.entries, which must not change while they are in use.
  for (const std::size_t i : order) {
    sorted.push_back(&feed.entries[i]);
    stamps.push_back(LocalStamp(feed.entries[i], clock));
  }
  return sorted;
}

struct Target {
  records::ConferenceRecord record;
  std::string where;  // "conference 0 (Main Board)"
  std::string idsPath, idsWorkPath, lockPath;
};

// The name joins t.where only once it is known not to be blank, so the refusals before that give
// the number alone. The paths are built last because they need the conference's directory.
Outcome LoadTarget(platform::Files& files, int number, Target& t) {
  if (records::ReloadConference(files, number, t.record))
    return Failed("cannot read conference " + std::to_string(number) + " from QUARV.CNF");
  t.where = "conference " + std::to_string(number);
  if (common::IsBlank(t.record.conferenceName))
    return Refused(t.where + " is not set up (no name)");
  t.where += " (" + Shown(common::TrimTrailingBlanks(t.record.conferenceName)) + ")";
  if (common::IsBlank(t.record.conferenceDir)) return Refused(t.where + " has no directory");
  t.idsPath = records::ConferenceFilePath(t.record, kImportedIdsFileName);
  t.idsWorkPath = records::ConferenceFilePath(t.record, kImportedIdsWorkName);
  t.lockPath = records::ConferenceFilePath(t.record, kImportLockName);
  return Done();
}

// Moves key to the end of ids: the most lately seen.
void Seen(std::vector<std::string>& ids, const std::string& key) {
  // Erasing before appending keeps a key from standing in the list twice; a key not yet there is
  // simply appended.
  const auto at = std::find(ids.begin(), ids.end(), key);
  if (at != ids.end()) ids.erase(at);
  ids.push_back(key);
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Outcome ImportNews(const NewsTarget& target, const ImportOptions& options, std::ostream& out) {
  // One conference per import: the first of the target is used, and an empty list makes at()
  // throw.
  const int number = target.conferences.at(0);
  auto files = BoardFiles(target.boardDirectory);
  Target t;
  if (Outcome o = LoadTarget(*files, number, t); !o.ok()) return o;

  std::string bytes;
  if (Outcome o = ReadSource(options, bytes); !o.ok()) return o;
  platform::XmlElement root;
  if (const std::string why = platform::ParseXml(bytes, {}, root); !why.empty())
    return Failed("news import: " + options.source + ": cannot read the feed: " + why +
                  "; nothing added");
  Feed feed;
  if (const std::string why = FeedOf(bytes, root, feed); !why.empty())
    return Failed("news import: " + options.source + ": " + why + "; nothing added");
  // The tree and the raw bytes are dropped before the messages are written, so nothing in feed may
  // point into either of them.
  root = {};
  bytes.clear();
  bytes.shrink_to_fit();

  Outcome outcome = Done();
  for (const std::string& s : feed.skipped) outcome.warnings.push_back(s);
  // Two entries of one id are one entry: the first the feed gives.
  {
    // Needed because the check against recorded ids uses a set fixed before the loop: two new
    // entries with one id would both be added. The key is copied into the set before its entry is
    // moved away.
    std::unordered_set<std::string> keys;
    std::vector<FeedEntry> unique;
    for (FeedEntry& e : feed.entries)
      if (keys.insert(e.key).second) unique.push_back(std::move(e));
    feed.entries = std::move(unique);
  }

  // Held until the reset near the end, or until an early return destroys it. The ids are read only
  // after it is taken, so two imports cannot both find the same entry new.
  std::unique_ptr<platform::Lock> lock;
  if (!options.dryRun) {
    const platform::DosError rc = files->TryLockExclusive(t.lockPath, lock);
    if (rc == platform::DosError::kLockViolation)
      return Failed(t.where + ": another import into it is running; nothing added");
    if (rc) return Failed(t.where + ": cannot take " + ToUtf8(t.lockPath) + "; nothing added");
  }
  std::vector<std::string> ids;
  if (ReadImportedIds(*files, t.idsPath, ids))
    return Failed(t.where + ": cannot read " + ToUtf8(t.idsPath) + "; nothing added");
  // Kept to tell later whether the order of the ids changed even though no message was added.
  const std::vector<std::string> idsBefore = ids;

  StampClock clock;
  platform::LinuxClock now;
  std::vector<platform::DateTime> stamps;
  std::vector<const FeedEntry*> entries = OldestFirst(feed, now, stamps);
  // Only the newest a conference remembers: an older one would come back
  // once its id was no longer kept.
  if (entries.size() > kImportedIdsKept) {
    const std::size_t dropped = entries.size() - kImportedIdsKept;
    outcome.warnings.push_back("the feed has " + std::to_string(entries.size()) +
                               " entries; the newest " + std::to_string(kImportedIdsKept) +
                               " are taken");
    // The oldest stand at the front, so the cut is made there, and in both vectors alike, or the
    // stamps would shift to the wrong entries.
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(dropped));
    stamps.erase(stamps.begin(), stamps.begin() + static_cast<std::ptrdiff_t>(dropped));
  }
  // A copy for quick lookup; ids itself is reordered in the loop below.
  const std::unordered_set<std::string> known(ids.begin(), ids.end());
  std::vector<std::size_t> fresh;
  // Going from oldest to newest leaves the newest entry nearest the end. With ids a, b, c and a
  // feed holding b, then the newer a, the list becomes c, b, a.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (known.count(entries[i]->key))
      Seen(ids, entries[i]->key);
    else
      fresh.push_back(i);
  }

  HeadlessMachine machine(target.boardDirectory);
  door::Session session(machine);
  const records::MessageStore store{*files, clock, 0};
  std::size_t added = 0;
  std::int16_t first = 0, last = 0;
  for (const std::size_t i : fresh) {
    const FeedEntry& entry = *entries[i];
    const FeedMessage m = MessageOf(entry);
    WarnUnmapped(entry, m, outcome);
    if (options.dryRun) {
      out << "would add " << StampText(stamps[i]) << "  " << Shown(m.headline) << "\n";
      for (const std::string& line : m.lines) {
        const std::string shown = Shown(common::TrimTrailingBlanks(line));
        out << (shown.empty() ? "" : "  ") << shown << "\n";
      }
      ++added;
      continue;
    }
    // The store was built over this clock, so the entry's time has to be in place before
    // PrependMessage runs.
    clock.stamp = stamps[i];
    std::int16_t given = 0;
    const records::RewriteStatus status = records::PrependMessage(
        store, static_cast<std::int16_t>(number), t.record, m.headline, m.lines, given);
    // Failed attempts are logged too, but without a message number, as none was given.
    news::LogRewrite(session, kImportEvent, t.record,
                     status == records::RewriteStatus::kDone ? std::optional(given) : std::nullopt,
                     m.headline, status);
    // Stops at the first failure. Messages already in keep their recorded ids, so the next run
    // starts again at this entry, and the order from oldest to newest holds.
    if (status != records::RewriteStatus::kDone) {
      outcome.status = Status::kFailed;
      outcome.message = t.where + ": " + Named(entry) + ": " +
                        common::TrimTrailingBlanks(records::RewriteFailureText(status)) + " (" +
                        Plural(added, "message", "messages") + " imported before it)";
      break;
    }
    // The count is compared before it grows, so first takes the number of the first message only,
    // while last follows each one.
    if (added++ == 0) first = given;
    last = given;
    ids.push_back(entry.key);
    // Saved after every message rather than once at the end, so an interrupted run leaves at most
    // the latest message without its id on disk.
    if (WriteImportedIds(*files, t.idsPath, t.idsWorkPath, ids)) {
      outcome.status = Status::kFailed;
      outcome.message = t.where + ": message " + std::to_string(given) +
                        " is in, but cannot write " + ToUtf8(t.idsPath) +
                        "; stopped, so nothing is imported twice";
      break;
    }
  }
  if (!machine.logProblem().empty())
    outcome.warnings.push_back(machine.logProblem() + " (the line was not logged)");
  if (outcome.status == Status::kFailed) return outcome;
  // With nothing added, the loop saved nothing, so a changed order is written here. A failure is
  // only a warning, because no new message depends on it.
  if (!options.dryRun && ids != idsBefore && added == 0 &&
      WriteImportedIds(*files, t.idsPath, t.idsWorkPath, ids))
    outcome.warnings.push_back(t.where + ": cannot write " + ToUtf8(t.idsPath));
  // No ids are touched from here on, so another import may begin while the rebuild or the web
  // refresh is still running.
  lock.reset();

  // Counted after the cut to the newest entries: 10 entries left with 3 fresh gives "7 entries
  // imported before".
  const std::size_t before = entries.size() - fresh.size();
  std::string done = t.where + ": ";
  if (options.dryRun)
    done += Plural(added, "message", "messages") + " would be imported";
  else if (added == 0)
    done += "nothing new";
  else
    done += Plural(added, "message", "messages") + " imported (" +
            (added == 1 ? "number " + std::to_string(first)
                        : "numbers " + std::to_string(first) + " to " + std::to_string(last)) +
            ")";
  done += " from the " + feed.format + " feed, " + Plural(before, "entry", "entries") +
          " imported before";
  outcome.done = done;

  // Nothing new also means no rebuild, even when one was asked for.
  if (options.dryRun || added == 0) return outcome;
  if (options.rebuild) {
    // One line says it all: the rebuild's count follows the import's.
    std::ostringstream said;
    Outcome rebuilt = RebuildNews(target, said);
    std::string count = said.str();
    // The import's own line already opens with the conference, so the same prefix is taken off the
    // rebuild's text before the two are joined by "; ".
    if (count.starts_with(t.where + ": ")) count.erase(0, t.where.size() + 2);
    while (!count.empty() && count.back() == '\n') count.pop_back();
    if (!count.empty()) outcome.done += "; " + count;
    for (std::string& w : rebuilt.warnings) outcome.warnings.push_back(std::move(w));
    // A failed rebuild makes the whole outcome fail, though the messages stay in and the done text
    // still tells of them.
    if (!rebuilt.ok()) {
      outcome.status = rebuilt.status;
      outcome.message = rebuilt.message;
    }
  } else if (!target.webDirectory.empty()) {
    // Problems here become warnings only, since the messages themselves are already stored.
    for (const std::string& problem :
         RefreshWebFiles(target.boardDirectory, target.webDirectory, number, target.webUrl)) {
      outcome.warnings.push_back(t.where + ": web files: " + problem);
    }
  }
  return outcome;
}

}  // namespace inkpost::setup
