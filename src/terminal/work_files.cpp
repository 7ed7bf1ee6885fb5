#include "terminal/work_files.h"

#include <algorithm>

#include "common/file_ops.h"

namespace inkpost::terminal {

namespace {
constexpr std::size_t kBaseNameWidth = 8;
}  // namespace

std::string NodeWorkFile(const door::Session& s, std::string_view name) {
  const int node = s.door.nodeNumber;
  if (node == 0) return std::string(name);
  const std::size_t dot = name.rfind('.');
  std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
  const std::string digits = std::to_string(node < 0 ? -node : node);
  const std::size_t keep = digits.size() < kBaseNameWidth ? kBaseNameWidth - digits.size() : 0;
  base = base.substr(0, keep);
  return std::string(base) + digits + std::string(extension);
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
}

}  // namespace inkpost::terminal
