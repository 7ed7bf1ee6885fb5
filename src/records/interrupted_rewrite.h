// What a rewrite cut short left in the conference directory, put right
// before the next rewrite begins (under the rewrite lock).
//
// Our own rewrites leave QUARV.WP whole at every instant: a TEST1.WP of
// theirs is never the only copy of anything. Other nodes may still run the
// original program, which rewrites in place through TEST.WP and TEST1.WP;
// cut short, it can leave the only copy of messages in a working file:
//
// - add: QUARV.WP renamed to TEST.WP (QUARV.WP missing), then QUARV.WP made
//   anew with the new message (partly or whole), then TEST.WP appended to it
//   (partly or whole);
// - edit: QUARV.WP copied to TEST.WP, the new file built in TEST1.WP, then
//   QUARV.WP deleted and TEST1.WP renamed to it;
// - kill: as the edit, but TEST1.WP is copied over the deleted QUARV.WP,
//   then TEST.WP and TEST1.WP are deleted.
//
// Each such state is completed: a TEST1.WP that was already whole (QUARV.WP
// deleted, or a part-copy of it) becomes QUARV.WP; a QUARV.WP without a
// whole message gives way to TEST.WP; one new message in front of part of
// TEST.WP gets the rest of TEST.WP behind it. A TEST.WP whose messages are
// all in QUARV.WP is deleted. Any other TEST.WP is never deleted: it is kept
// aside as TESTKEPT.001 (the first number free), for the sysop to look at.
#pragma once

#include <string_view>

#include "platform/files.h"
#include "records/rewrite_work.h"

namespace inkpost::records {

// 0, or the error that kept the working files from being put right.
platform::DosError FinishInterruptedRewrite(platform::Files& files, const MessagePaths& paths);

// TESTKEPT.nnn, in any letter case.
bool IsKeptAsideName(std::string_view name);

}  // namespace inkpost::records
