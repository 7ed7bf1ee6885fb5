#include "terminal/work_files.h"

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

}  // namespace inkpost::terminal
