// The call log's line for a rewrite of the message file: the conference,
// the message's number and headline, or why the rewrite failed. Never the
// message's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "door/session.h"
#include "records/conference_record.h"
#include "records/message_rewrite.h"

namespace inkpost::news {

// what: "add", "edit" or "delete"; number: none for a new message that got
// none. Gives status back, so a call can wrap the rewrite.
records::RewriteStatus LogRewrite(door::Session& s, std::string_view what,
                                  const records::ConferenceRecord& conference,
                                  std::optional<std::int16_t> number, std::string_view headline,
                                  records::RewriteStatus status);

}  // namespace inkpost::news
