// A conference's ANSI files built in memory on a machine of their own: the
// board's files and clock, screens nobody watches, no line, a keyboard whose
// every key is Enter. So a web refresh can build them during a call without
// the caller or the sysop seeing the progress lines.
#pragma once

#include "builder/rebuild.h"
#include "platform/devices.h"
#include "platform/files.h"

namespace inkpost::builder {

bool BuildQuietly(platform::Files& files, platform::Clock& clock,
                  const records::ConferenceRecord& conference, MemoryBulletins& out);

}  // namespace inkpost::builder
