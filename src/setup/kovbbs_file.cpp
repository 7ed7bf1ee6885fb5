#include "setup/kovbbs_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace inkpost::setup {

namespace {

constexpr std::size_t kRecordSize = 258;
struct Field {
  const char* name;
  std::size_t offset;
  std::size_t width;
};
constexpr Field kSysop{"sysop", 0, 16};
constexpr Field kLockDir{"lock directory", 232, 26};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bytes.resize(kRecordSize, '\0');
  return bytes;
}

std::string Text(const std::string& record, const Field& f) {
  std::string text = record.substr(f.offset, f.width);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

}  // namespace

Outcome WriteKovbbsFile(const std::string& path, const std::optional<std::string>& sysop,
                        const std::optional<std::string>& lockDir) {
  std::string record = Read(path);
  for (const auto& [field, value] : {std::pair{kSysop, sysop}, std::pair{kLockDir, lockDir}}) {
    if (!value) continue;
    if (value->size() > field.width) {
      return Refused(std::string(field.name) + " is longer than " + std::to_string(field.width) +
                     " characters");
    }
    for (unsigned char c : *value)
      if (c < ' ' || c == 0x7F) return Refused(std::string(field.name) + " holds a control byte");
    std::string padded = *value;
    padded.resize(field.width, ' ');
    record.replace(field.offset, field.width, padded);
  }
  // A BBS makes the node's drop directory when the node first takes a call:
  // say which folder is missing rather than only that the file failed.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    return Failed(path + ": cannot be written: the folder " + folder.string() +
                  " does not exist (make it with: mkdir -p " + folder.string() + ")");
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(record.data(), static_cast<std::streamsize>(record.size()));
  out.close();
  if (!out)
    return Failed(path + ": cannot be written" +
                  (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
  return Done();
}

Outcome ShowKovbbsFile(const std::string& path, std::ostream& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failed(path + ": cannot be read");
  in.close();
  const std::string record = Read(path);
  out << "sysop: " << Text(record, kSysop) << "\n"
      << "lock directory: " << Text(record, kLockDir) << "\n";
  return Done();
}

}  // namespace inkpost::setup
