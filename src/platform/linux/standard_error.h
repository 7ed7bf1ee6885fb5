// Whether standard error is the caller's line: the same tty, socket or pipe
// as a line the settings name (a BBS's stdio door on a pty gets descriptors
// 0, 1 and 2 on it). What is meant for the sysop then goes to the call log
// only, never to the caller's screen.
#pragma once

#include "platform/linux/platform_settings.h"

namespace inkpost::platform {

bool StandardErrorIsTheLine(const PlatformSettings& settings);

}  // namespace inkpost::platform
