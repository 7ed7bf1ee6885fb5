#include "setup/board_files.h"

#include <cstdlib>
#include <filesystem>

#include "common/text.h"
#include "platform/linux/platform_settings.h"

namespace inkpost::setup {

std::unique_ptr<platform::DosFiles> BoardFiles(const std::string& boardDirectory) {
  auto files = std::make_unique<platform::DosFiles>();
  const platform::PlatformSettings settings =
      platform::ReadPlatformSettings([](const char* name) { return std::getenv(name); });
  for (int drive = 0; drive < platform::PlatformSettings::kDrives; ++drive)
    if (!settings.driveRoots[drive].empty()) files->SetDriveRoot(drive, settings.driveRoots[drive]);
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(boardDirectory, ec).lexically_normal();
  std::string host = absolute.string();
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  files->SetHostCurrentDirectory(host);
  return files;
}

std::string BoardDirectoryOf(const std::string& configPath) {
  const std::filesystem::path parent = std::filesystem::path(configPath).parent_path();
  return parent.empty() ? "." : parent.string();
}

bool DirectoryExists(platform::DosFiles& files, const std::string& dosName) {
  const std::string name = common::TrimTrailingBlanks(dosName);
  if (name.empty()) return false;
  const std::string host = files.HostPath(name);
  std::error_code ec;
  return !host.empty() && std::filesystem::is_directory(host, ec);
}

}  // namespace inkpost::setup
