#include "records/rewrite_lock.h"

#include <algorithm>

namespace inkpost::records {

LockTaken TakeRewriteLock(const MessageStore& store, const std::string& lockFile,
                          std::unique_ptr<platform::Lock>& lock) {
  if (!store.pause) {
    return store.files.LockExclusive(lockFile, lock) ? LockTaken::kFailed : LockTaken::kTaken;
  }
  const long long start = store.clock.ElapsedMilliseconds();
  for (;;) {
    const platform::DosError rc = store.files.TryLockExclusive(lockFile, lock);
    if (!rc) return LockTaken::kTaken;
    if (rc != platform::DosError::kLockViolation) return LockTaken::kFailed;
    const long long waited = store.clock.ElapsedMilliseconds() - start;
    if (waited >= kRewriteLockWaitMs) return LockTaken::kBusy;
    store.pause(
        static_cast<int>(std::min<long long>(kRewriteLockRetryMs, kRewriteLockWaitMs - waited)));
    if (store.callerGone && store.callerGone()) return LockTaken::kCallerGone;
  }
}

}  // namespace inkpost::records
