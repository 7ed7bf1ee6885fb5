// Reading the message file, one message at a time, for the builder.
//
// A damaged file is built as far as it can be read, and never read outside
// its bytes: a header cut by the end of the file ends the walk as the end of
// the file does; a text cut by the end gives the lines it still holds; a
// negative text length gives a message without text and ends the walk, as
// the next header cannot be found. Only the first 5940 bytes of a text are
// used, and at most 99 lines; byte 255 always becomes a line of 60 blanks,
// and in a headline a blank, so the byte never reaches a bulletin.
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
                            BulletinMessage& message, int& error);

}  // namespace inkpost::builder
