// Reading the current conference's record again before a change. Unlike the
// general loader, a record that cannot be read is an error here: a blank
// record must never be stored over the real one, nor replace it in memory.
#pragma once

#include "platform/files.h"
#include "records/conference_record.h"

namespace inkpost::records {

// Record conference + 1 of QUARV.CNF; 0, or an error when it is not there whole.
int ReloadConference(platform::Files& files, int conference, ConferenceRecord& record);

}  // namespace inkpost::records
