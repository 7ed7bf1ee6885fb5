// The machinery shared by the three rewrites of QUARV.WP.
//
// A rewrite holds an exclusive lock on QUARV.LCK in the conference directory
// from before it reads the message file until after the file and the
// conference record are both updated, so rewrites by two nodes follow one
// another. The new content is assembled in TEST1.WP, committed to the disk,
// and put in the place of QUARV.WP in one step: at every instant QUARV.WP is
// either the whole old or the whole new file, and a working file left by a
// crash is never the only copy of a message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "records/conference_record.h"

namespace inkpost::records {

inline constexpr const char* kOldCopyName = "TEST.WP";
inline constexpr const char* kNewContentName = "TEST1.WP";
inline constexpr const char* kLockName = "QUARV.LCK";

struct MessagePaths {
  std::string messageFile;
  std::string oldCopy;
  std::string newContent;
  std::string lockFile;
};

MessagePaths PathsOf(const ConferenceRecord& conference);

// The message file, its working files, its lock and QUARV.CNF are five files:
// were two of them one, a rewrite would delete or overwrite the other.
bool FilesDistinct(platform::Files& files, const MessagePaths& paths);

// Takes the conference's rewrite lock (unless the caller holds it already),
// then puts right what a rewrite cut short left behind
// (interrupted_rewrite.h): an in-place rewrite of the original program is
// completed, and a TEST.WP that may hold the only copy of a message is never
// deleted.
platform::DosError BeginRewrite(platform::Files& files, const MessagePaths& paths,
                                std::unique_ptr<platform::Lock>& lock);

// One piece of the new content: the old file's bytes from..to (to < 0: to its
// end), or, when from < 0, the given bytes.
struct Piece {
  std::int64_t from = -1;
  std::int64_t to = -1;
  std::string bytes;
};
constexpr std::int64_t kToEnd = -1;

Piece OldBytes(std::int64_t from, std::int64_t to);
Piece NewBytes(std::string bytes);

enum class BuildResult { kDone, kReadFailed, kWriteFailed, kReplaceFailed, kAbandoned };

// Writes the pieces to TEST1.WP, commits it and puts it in the place of
// QUARV.WP. On failure QUARV.WP is untouched and TEST1.WP is deleted. A
// long copy asks `abandon` now and then, and stops (kAbandoned) when it says so.
BuildResult BuildAndReplace(platform::Files& files, const MessagePaths& paths,
                            const std::vector<Piece>& pieces,
                            const std::function<bool()>& abandon = {});

}  // namespace inkpost::records
