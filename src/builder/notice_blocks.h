// The two news notice files: a compact "NEWS FLASH" form of every message
// for a screen 40 or 60 columns wide, one plain and one in bright yellow on
// black, whatever the conference's layout. The ANSI block ends with one
// more line, holding the reset, after the closing character.
//
// The headline is used as the layout left it: Printer Paper and Banner trim
// it, the others do not.
#pragma once

#include <cstdint>
#include <string>

#include "builder/rebuild_state.h"

namespace inkpost::builder {

constexpr int kNarrowNoticeWidth = 40;

// noticeWidth 0: no notice file is written.
bool NoticeFilesWanted(const records::ConferenceRecord& conference);

std::string PlainNoticeBlock(const BulletinMessage& message, const RebuildState& state,
                             const records::ConferenceRecord& conference);
// Everything up to the closing character, which the caller puts in before
// the reset line.
std::string AnsiNoticeBlock(const BulletinMessage& message, const RebuildState& state,
                            const records::ConferenceRecord& conference);

// The plain notice file first, then the ANSI one; each only when named.
platform::DosError WriteNoticeBlocks(BuildContext& context, BulletinMessage& message,
                                     RebuildState& state);

}  // namespace inkpost::builder
