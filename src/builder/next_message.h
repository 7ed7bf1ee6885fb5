// The walk over the message file, one step at a time, for the builder: each
// message as the bulletin layouts receive it.
//
// A damaged file is built as far as it can be read, and never read outside
// its bytes. Unlike the walk, which stops before a damaged message, the
// builder still builds one whose header is whole: a text cut by the end of
// the file gives the lines it still holds, a negative text length a message
// without text, and either ends the walk, as the next header cannot be
// found; a header cut by the end ends it as the end of the file does. Only
// the first 5940 bytes of a text are used, and at most 99 lines; byte 255
// always becomes a line of 60 blanks, and in a headline a blank, so the byte
// never reaches a bulletin.
#pragma once

#include <cstdint>

#include "builder/rebuild_state.h"
#include "platform/files.h"

namespace inkpost::builder {

enum class ReadOutcome { kMessage, kEnd, kFailed };

// Reads the message whose header starts at state.position, advances
// position past its stored text and counts it. kFailed leaves the DOS error
// code in error.
ReadOutcome ReadNextMessage(platform::File& file, std::int64_t fileSize, RebuildState& state,
                            BulletinMessage& message, platform::DosError& error);

}  // namespace inkpost::builder
