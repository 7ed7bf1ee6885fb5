#include "news/rewrite_log.h"

#include <string>

#include "common/text.h"
#include "door/call_log.h"

namespace inkpost::news {

records::RewriteStatus LogRewrite(door::Session& s, std::string_view what,
                                  const records::ConferenceRecord& conference,
                                  std::optional<std::int16_t> number, std::string_view headline,
                                  records::RewriteStatus status) {
  std::string line = std::string(what) + ": conference " +
                     door::Quoted(common::TrimTrailingBlanks(conference.conferenceName));
  if (number) line += ", message " + std::to_string(*number);
  if (status == records::RewriteStatus::kDone) {
    line += ", " + door::Quoted(common::TrimTrailingBlanks(headline));
  } else {
    line += ", failed: " + std::string(records::RewriteFailureText(status));
  }
  door::LogEvent(s, line);
  return status;
}

}  // namespace inkpost::news
