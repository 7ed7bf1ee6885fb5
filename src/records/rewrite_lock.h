// The conference's rewrite lock, waited for a bounded time. A node stopped
// inside a rewrite (a suspended door, a stalled disk) must not hold up every
// other node's save: after kRewriteLockWaitMs the rewrite is given up and
// the user is told the message file is busy; a caller who hangs up meanwhile
// is noticed at once.
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"
#include "records/message_store.h"

namespace inkpost::records {

inline constexpr int kRewriteLockWaitMs = 10000;
// How long the time slice is given back between two tries.
inline constexpr int kRewriteLockRetryMs = 100;

enum class LockTaken { kTaken, kBusy, kCallerGone, kFailed };

// With store.pause the lock is tried until kRewriteLockWaitMs have passed on
// the store's clock, pausing and asking store.callerGone between tries.
// Without it (the sysop's tools) the lock is waited for as long as it takes.
LockTaken TakeRewriteLock(const MessageStore& store, const std::string& lockFile,
                          std::unique_ptr<platform::Lock>& lock);

}  // namespace inkpost::records
