// Reading the current conference's record again before a change. Unlike the
// general loader, a record that cannot be read is an error here: a blank
// record must never be stored over the real one, nor replace it in memory.
#pragma once

#include "records/conference_record.h"
#include "platform/files.h"

namespace inkpost::news {

// Record conference + 1 of QUARV.CNF; 0, or an error when it is not there whole.
int ReloadConference(platform::Files& files, int conference, core::ConferenceRecord& record);

}  // namespace inkpost::news
