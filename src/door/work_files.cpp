#include "door/work_files.h"

#include <algorithm>

#include "common/file_ops.h"
#include "platform/files.h"

namespace inkpost::terminal {

namespace {

constexpr std::size_t kBaseNameWidth = 8;
// Letters of the second and later doors on one node number; a digit always
// comes before the letter, so no such name is the cut base of another.
constexpr std::string_view kDoorLetters = "bcdefghijklmnopqrstuvwxyz";

// Every file a door makes in its directory, under its single-node name.
constexpr std::string_view kWorkFileNames[] = {"headline.txt", "Msg.Txt", "show.ans", "show.asc",
                                               kWorkFilesLockName};

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Whether stem is base's stem with a node's tag in the end of its eight
// characters: digits, then perhaps a second door's letter.
bool IsTaggedStem(const std::string& stem, const std::string& base) {
  std::size_t end = stem.size();
  if (end > 0 &&
      kDoorLetters.find(static_cast<char>(stem[end - 1] - 'A' + 'a')) != std::string_view::npos)
    --end;
  std::size_t digits = end;
  while (digits > 0 && stem[digits - 1] >= '0' && stem[digits - 1] <= '9') --digits;
  if (digits == end) return false;
  const std::size_t tag = stem.size() - digits;
  const std::size_t keep = tag < kBaseNameWidth ? kBaseNameWidth - tag : 0;
  return stem.substr(0, digits) == base.substr(0, keep);
}

}  // namespace

bool IsWorkFileName(std::string_view name) {
  const std::string upper = Upper(name);
  const std::size_t dot = upper.rfind('.');
  const std::string stem = upper.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : upper.substr(dot);
  for (const std::string_view file : kWorkFileNames) {
    const std::string base = Upper(file);
    const std::size_t baseDot = base.rfind('.');
    if (upper == base) return true;
    if (base.substr(baseDot) == extension && IsTaggedStem(stem, base.substr(0, baseDot)))
      return true;
  }
  return false;
}

std::string WorkFilesLockOf(std::string_view name) {
  const std::string upper = Upper(name);
  const std::size_t dot = upper.rfind('.');
  const std::string stem = upper.substr(0, dot);
  const std::string lock = Upper(kWorkFilesLockName);
  const std::size_t lockDot = lock.rfind('.');
  for (const std::string_view file : kWorkFileNames) {
    const std::string base = Upper(file);
    const std::size_t baseDot = base.rfind('.');
    if (upper == base) return kWorkFilesLockName;
    if (base.substr(baseDot) != upper.substr(dot == std::string::npos ? upper.size() : dot) ||
        !IsTaggedStem(stem, base.substr(0, baseDot)))
      continue;
    // The tag: the digits at the end and perhaps a door's letter, in the case written.
    std::size_t end = stem.size();
    if (end > 0 && (stem[end - 1] < '0' || stem[end - 1] > '9')) --end;
    std::size_t digits = end;
    while (digits > 0 && stem[digits - 1] >= '0' && stem[digits - 1] <= '9') --digits;
    return lock.substr(0, lockDot) + std::string(name.substr(digits, stem.size() - digits)) +
           lock.substr(lockDot);
  }
  return {};
}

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
  platform::DosError rc = files.TryLockExclusive(own, s.workFilesLock);
  if (!rc) return WorkFilesClaim::kNodeNames;
  if (rc != platform::DosError::kLockViolation) {
    const std::string reason = files.LastFailure();
    problem = files.HostNameOf(own) + (reason.empty() ? "" : ": " + reason);
  }
  for (const char letter : kDoorLetters) {
    s.workFileSuffix = std::string(1, letter);
    if (!files.TryLockExclusive(NodeWorkFile(s, kWorkFilesLockName), s.workFilesLock))
      return WorkFilesClaim::kOwnNames;
  }
  s.workFileSuffix.clear();
  return WorkFilesClaim::kNotHeld;
}

std::vector<std::string> RemoveStaleWorkFiles(door::Session& s) {
  std::vector<std::string> removed;
  for (const std::string_view file : kWorkFileNames) {
    if (file == kWorkFilesLockName) continue;
    const std::string name = NodeWorkFile(s, file);
    if (s.machine.files().Exists(name) && !common::DeleteFile(s.machine.files(), name))
      removed.push_back(name);
  }
  return removed;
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
