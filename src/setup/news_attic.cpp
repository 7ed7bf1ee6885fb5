#include "setup/news_attic.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/text.h"
#include "door/session.h"
#include "news/rewrite_log.h"
#include "records/attic.h"
#include "records/conference_record.h"
#include "records/message_file.h"
#include "records/message_rewrite.h"
#include "setup/headless_machine.h"
#include "setup/user_text.h"

namespace inkpost::setup {

namespace {

constexpr const char* kRestoreEvent = "restore by inkpost-setup";

// "2026-12-22 09:30:00" of a PackedDate and PackedTime.
std::string Stamp(std::uint16_t date, std::uint16_t time) {
  const std::string mmddyy = records::DateText(date);
  return std::to_string(records::PackedYear(date)) + "-" + mmddyy.substr(0, 2) + "-" +
         mmddyy.substr(3, 2) + " " + records::TimeText(time);
}

Outcome Load(platform::Files& files, int number, records::ConferenceRecord& record,
             std::string& where) {
  where = "conference " + std::to_string(number);
  if (records::ReloadConference(files, number, record))
    return Failed("cannot read " + where + " from QUARV.CNF");
  if (common::IsBlank(record.conferenceName)) return Refused(where + " is not set up (no name)");
  where += " (" + Shown(common::TrimTrailingBlanks(record.conferenceName)) + ")";
  if (common::IsBlank(record.conferenceDir)) return Refused(where + " has no directory");
  return Done();
}

}  // namespace

Outcome ListDeletedNews(const NewsTarget& target, std::ostream& out) {
  HeadlessMachine machine(target.boardDirectory);
  for (const int n : target.conferences) {
    records::ConferenceRecord record;
    std::string where;
    if (Outcome o = Load(machine.files(), n, record, where); !o.ok()) return o;
    std::vector<records::AtticEntry> entries;
    if (records::ReadAttic(machine.files(), record, entries))
      return Failed(where + ": cannot read " +
                    ToUtf8(records::ConferenceFilePath(record, records::kAtticName)));
    if (target.conferences.size() > 1) out << where << ":\n";
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      char number[16];
      std::snprintf(number, sizeof number, "%5d", e->header.messageNumber);
      const char* how = e->cause == static_cast<std::int16_t>(records::AtticCause::kReplaced)
                            ? "replaced"
                            : "deleted";
      out << number << "  "
          << Stamp(static_cast<std::uint16_t>(e->header.createdDate),
                   static_cast<std::uint16_t>(e->header.createdTime))
          << "  " << Shown(common::TrimTrailingBlanks(e->header.headline)) << "  (" << how << " "
          << Stamp(e->date, e->time) << ", node " << e->node << ")\n";
    }
  }
  return Done();
}

Outcome RestoreNews(const NewsTarget& target, int number, std::ostream& out) {
  HeadlessMachine machine(target.boardDirectory);
  records::ConferenceRecord record;
  std::string where;
  const int n = target.conferences.at(0);
  if (Outcome o = Load(machine.files(), n, record, where); !o.ok()) return o;
  std::vector<records::AtticEntry> entries;
  std::string headline;
  if (!records::ReadAttic(machine.files(), record, entries))
    for (const records::AtticEntry& e : entries)
      if (e.header.messageNumber == number) headline = e.header.headline;
  const records::MessageStore store{machine.files(), machine.clock(), 0};
  std::int16_t given = 0;
  const records::RewriteStatus status = records::RestoreMessage(
      store, static_cast<std::int16_t>(n), record, static_cast<std::int16_t>(number), given);
  door::Session s(machine);
  news::LogRewrite(s, kRestoreEvent, record,
                   status == records::RewriteStatus::kDone ? std::optional(given) : std::nullopt,
                   headline, status);
  Outcome outcome;
  if (status == records::RewriteStatus::kMessageGone) {
    outcome = Refused(where + " keeps no deleted message " + std::to_string(number));
  } else if (status != records::RewriteStatus::kDone) {
    outcome =
        Failed(where + ": " + common::TrimTrailingBlanks(records::RewriteFailureText(status)));
  } else {
    out << "restored message " << number << " of " << where;
    if (given != number) out << " as message " << given << " (" << number << " is in use)";
    out << "\n";
  }
  if (!machine.logProblem().empty())
    outcome.warnings.push_back(machine.logProblem() + " (the line was not logged)");
  return outcome;
}

}  // namespace inkpost::setup
