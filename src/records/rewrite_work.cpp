#include "records/rewrite_work.h"

#include <algorithm>
#include <limits>

#include "common/file_ops.h"
#include "records/interrupted_rewrite.h"
#include "records/message_file.h"

namespace inkpost::records {

namespace {

using platform::Access;
using platform::File;
using platform::Files;
using platform::Share;

// Copies the range to out; a bounded range that the file cuts short is a failure.
BuildResult CopyRange(File& in, File& out, const Piece& piece,
                      const std::function<bool()>& abandon) {
  if (in.Seek(piece.from)) return BuildResult::kReadFailed;
  // To the end as it is now: a file that grows while it is copied (a copy
  // into itself) is never followed without end.
  std::int64_t left = (piece.to < 0 ? in.Size() : piece.to) - piece.from;
  std::vector<char> block(common::kCopyBlock);
  // Asked every megabyte or so.
  constexpr int kBlocksBetweenAsks = (1 << 20) / static_cast<int>(common::kCopyBlock);
  for (int blocks = 1; left > 0; ++blocks) {
    if (abandon && blocks % kBlocksBetweenAsks == 0 && abandon()) return BuildResult::kAbandoned;
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, block.size()));
    std::size_t got = 0;
    if (in.Read(block.data(), want, got)) return BuildResult::kReadFailed;
    if (got == 0) break;
    if (out.Write(block.data(), got)) return BuildResult::kWriteFailed;
    left -= static_cast<std::int64_t>(got);
  }
  if (piece.to >= 0 && left > 0) return BuildResult::kReadFailed;
  return BuildResult::kDone;
}

BuildResult WritePieces(Files& files, const MessagePaths& paths, const std::vector<Piece>& pieces,
                        File& out, const std::function<bool()>& abandon) {
  std::unique_ptr<File> in;
  const bool needsOld =
      std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.from >= 0; });
  if (needsOld) {
    const platform::DosError rc =
        files.Open(paths.messageFile, Access::kRead, Share::kDenyNone, in);
    if (rc && rc != platform::DosError::kFileNotFound) return BuildResult::kReadFailed;
  }
  for (const Piece& piece : pieces) {
    if (piece.from < 0) {
      if (out.Write(piece.bytes.data(), piece.bytes.size())) return BuildResult::kWriteFailed;
    } else if (in) {
      if (BuildResult r = CopyRange(*in, out, piece, abandon); r != BuildResult::kDone) return r;
    } else if (piece.to > piece.from) {
      return BuildResult::kReadFailed;  // bytes of a file that is not there
    }
  }
  if (out.Flush()) return BuildResult::kWriteFailed;
  return BuildResult::kDone;
}

}  // namespace

MessagePaths PathsOf(const ConferenceRecord& conference) {
  return {ConferenceFilePath(conference, kMessageFileName),
          ConferenceFilePath(conference, kOldCopyName),
          ConferenceFilePath(conference, kNewContentName),
          ConferenceFilePath(conference, kLockName)};
}

bool FilesDistinct(Files& files, const MessagePaths& paths) {
  const std::string names[] = {paths.messageFile, paths.oldCopy, paths.newContent, paths.lockFile,
                               kConfigReadName};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    for (std::size_t j = i + 1; j < std::size(names); ++j) {
      if (files.SameFile(names[i], names[j])) return false;
    }
  }
  return true;
}

platform::DosError BeginRewrite(Files& files, const MessagePaths& paths,
                                std::unique_ptr<platform::Lock>& lock) {
  if (!lock) {
    if (platform::DosError rc = files.LockExclusive(paths.lockFile, lock)) return rc;
  }
  return FinishInterruptedRewrite(files, paths);
}

Piece OldBytes(std::int64_t from, std::int64_t to) { return {from, to, {}}; }
Piece NewBytes(std::string bytes) { return {-1, -1, std::move(bytes)}; }

BuildResult BuildAndReplace(Files& files, const MessagePaths& paths,
                            const std::vector<Piece>& pieces,
                            const std::function<bool()>& abandon) {
  std::unique_ptr<File> out;
  if (files.Create(paths.newContent, out)) return BuildResult::kWriteFailed;
  const BuildResult written = WritePieces(files, paths, pieces, *out, abandon);
  out.reset();
  if (written != BuildResult::kDone) {
    common::DeleteFile(files, paths.newContent);
    return written;
  }
  if (files.Replace(paths.newContent, paths.messageFile)) {
    common::DeleteFile(files, paths.newContent);
    return BuildResult::kReplaceFailed;
  }
  return BuildResult::kDone;
}

}  // namespace inkpost::records
