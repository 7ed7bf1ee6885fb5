// Text pieces that the bulletin layouts share: template lines overwritten
// from a column on, the centring rule, rules of hyphens, and the texts
// built from the message and the conference.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "builder/rebuild_state.h"
#include "records/conference_record.h"

namespace inkpost::builder {

constexpr int kFieldWidth = 60;

std::string Repeat(int count, char c);
inline std::string Rule(int width) { return Repeat(width, '-'); }

// Overwrites line from the 1-based column on; the line keeps its length.
void PlaceText(std::string& line, int column, std::string_view text);
// Columns first to last (1-based, inclusive) of line, a view into it.
std::string_view Columns(std::string_view line, int first, int last);
// (span - length) / 2, an exact half going to the even neighbour.
int CentringOffset(int span, int length);

void AddLine(std::string& block, std::string_view text);
// The byte of trailerChar after a block's last line end; nothing for 0 or a
// value that is no byte code.
std::string ClosingCharacter(std::int16_t trailerChar);

std::string SysopText(const records::ConferenceRecord& conference);  // trailing blanks removed
// "    Sent by " sysop " on " date " at " time, filled or cut to 60 characters.
std::string SentByField(const BulletinMessage& message,
                        const records::ConferenceRecord& conference);
// The headline without its trailing blanks, kept in the message for the
// blocks that follow.
const std::string& TrimHeadline(BulletinMessage& message);

}  // namespace inkpost::builder
