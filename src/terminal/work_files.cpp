#include "terminal/work_files.h"

#include <algorithm>

#include "common/file_ops.h"
#include "platform/files.h"

namespace inkpost::terminal {

namespace {

constexpr std::size_t kBaseNameWidth = 8;
// Letters of the second and later doors on one node number; a digit always
// comes before the letter, so no such name is the cut base of another.
constexpr std::string_view kDoorLetters = "bcdefghijklmnopqrstuvwxyz";

}  // namespace

std::string NodeWorkFile(const door::Session& s, std::string_view name) {
  const int node = s.door.nodeNumber;
  if (node == 0 && s.workFileSuffix.empty()) return std::string(name);
  const std::size_t dot = name.rfind('.');
  std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
  const std::string tag = std::to_string(node < 0 ? -node : node) + s.workFileSuffix;
  const std::size_t keep = tag.size() < kBaseNameWidth ? kBaseNameWidth - tag.size() : 0;
  base = base.substr(0, keep);
  return std::string(base) + tag + std::string(extension);
}

WorkFilesClaim ClaimWorkFiles(door::Session& s, std::string& problem) {
  platform::Files& files = s.machine.files();
  s.workFilesLock.reset();
  s.workFileSuffix.clear();
  problem.clear();
  const std::string own = NodeWorkFile(s, kWorkFilesLockName);
  int rc = files.TryLockExclusive(own, s.workFilesLock);
  if (rc == 0) return WorkFilesClaim::kNodeNames;
  if (rc != platform::dos_error::kLockViolation) {
    const std::string reason = files.LastFailure();
    problem = files.HostNameOf(own) + (reason.empty() ? "" : ": " + reason);
  }
  for (const char letter : kDoorLetters) {
    s.workFileSuffix = std::string(1, letter);
    if (files.TryLockExclusive(NodeWorkFile(s, kWorkFilesLockName), s.workFilesLock) == 0)
      return WorkFilesClaim::kOwnNames;
  }
  s.workFileSuffix.clear();
  return WorkFilesClaim::kNotHeld;
}

std::string MadeWorkFile(door::Session& s, std::string_view name) {
  std::string file = NodeWorkFile(s, name);
  if (std::find(s.workFiles.begin(), s.workFiles.end(), file) == s.workFiles.end()) {
    s.workFiles.push_back(file);
  }
  return file;
}

void DeleteWorkFiles(door::Session& s) {
  for (const std::string& file : s.workFiles) common::DeleteFile(s.machine.files(), file);
  s.workFiles.clear();
  // The lock file goes while it is still held, so the call leaves nothing behind.
  if (s.workFilesLock) {
    common::DeleteFile(s.machine.files(), NodeWorkFile(s, kWorkFilesLockName));
    s.workFilesLock.reset();
  }
}

}  // namespace inkpost::terminal
