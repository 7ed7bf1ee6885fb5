#include "setup/kovbbs_file.h"

#include <filesystem>

#include "platform/linux/regular_file.h"
#include "setup/user_text.h"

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

// Far more than any BBS writes; what lies past the record is kept.
constexpr std::size_t kLargestFile = 64 * 1024;

// A missing file reads as an empty record; one that cannot be read is refused.
Outcome Read(const std::string& path, std::string& bytes) {
  std::string problem;
  bytes.clear();
  if (!platform::ReadRegularFile(path, 0, kLargestFile + 1, bytes, problem) &&
      std::filesystem::exists(std::filesystem::symlink_status(path)))
    return Failed(path + ": cannot be read (" + problem + ")");
  if (bytes.size() > kLargestFile)
    return Refused(path + " is larger than " + std::to_string(kLargestFile) + " bytes");
  if (bytes.size() < kRecordSize) bytes.resize(kRecordSize, '\0');
  return Done();
}

std::string Text(const std::string& record, const Field& f) {
  std::string text = record.substr(f.offset, f.width);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

}  // namespace

Outcome WriteKovbbsFile(const std::string& path, const std::optional<std::string>& sysop,
                        const std::optional<std::string>& lockDir) {
  std::string record;
  if (Outcome o = Read(path, record); !o.ok()) return o;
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
  std::string problem;
  if (!platform::WriteRegularFile(path, platform::WriteMode::kCreate, 0, record, problem))
    return Failed(path + ": cannot be written (" + problem + ")");
  return Done(path + " written: sysop \"" + Text(record, kSysop) + "\", lock directory \"" +
              Text(record, kLockDir) + "\"");
}

Outcome ShowKovbbsFile(const std::string& path, std::ostream& out) {
  if (!std::filesystem::exists(std::filesystem::symlink_status(path)))
    return Failed(path + ": does not exist (--sysop or --lock-dir makes it)");
  std::string record;
  if (Outcome o = Read(path, record); !o.ok()) return o;
  out << "sysop: " << Shown(Text(record, kSysop)) << "\n"
      << "lock directory: " << Shown(Text(record, kLockDir)) << "\n";
  return Done();
}

}  // namespace inkpost::setup
