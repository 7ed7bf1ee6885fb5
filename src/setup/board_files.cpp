#include "setup/board_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "common/read_fully.h"
#include "common/text.h"
#include "door/door_state.h"
#include "door/drop_files.h"
#include "platform/linux/platform_settings.h"
#include "records/conference_record.h"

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

std::string NoBoardHere(const std::string& boardDirectory) {
  if (BoardFiles(boardDirectory)->Exists(records::kConfigReadName)) return {};
  std::error_code ec;
  std::string where = std::filesystem::absolute(boardDirectory, ec).lexically_normal().string();
  while (where.size() > 1 && where.back() == '/') where.pop_back();
  return "no QUARV.CNF in " + where +
         ": run inkpost-setup in the board directory or give --board DIR "
         "(inkpost-setup create makes a QUARV.CNF, inkpost-setup demo DIR a whole board)";
}

bool DirectoryExists(platform::DosFiles& files, const std::string& dosName) {
  const std::string name = common::TrimTrailingBlanks(dosName);
  if (name.empty()) return false;
  const std::string host = files.HostPath(name);
  std::error_code ec;
  return !host.empty() && std::filesystem::is_directory(host, ec);
}

namespace {

std::string ReadAll(platform::DosFiles& files, const std::string& name) {
  std::unique_ptr<platform::File> file;
  if (files.Open(name, platform::Access::kRead, platform::Share::kDenyNone, file)) return {};
  std::string bytes;
  if (common::ReadRest(*file, common::kMaxTextFile, bytes)) return {};
  return bytes;
}

}  // namespace

std::vector<std::string> FilesTheDoorReads(platform::DosFiles& files) {
  std::vector<std::string> names = {"DOOR.CNF", records::kConfigReadName};
  door::DoorState d;
  if (door::ParseDoorConfig(ReadAll(files, "DOOR.CNF"), d) != door::kParsed) return names;
  const std::string dropDir = common::TrimTrailingBlanks(d.dropFileDir) + "\\";
  for (const char* name : {"PCBOARD.DAT", "PCBOARD.SYS", "KOVBBS.CNF", "DOOR.SYS"})
    names.push_back(dropDir + name);
  door::DoorState users;
  if (door::ParsePcboardDat(ReadAll(files, dropDir + "PCBOARD.DAT"), users) == door::kParsed)
    names.push_back(users.userDataPath);
  door::DoorState locks;
  door::ParseKovbbsCnf(ReadAll(files, dropDir + "KOVBBS.CNF"), locks);
  for (const char* lock : {"\\DUMMYLOK.DAT", "\\DUMMY.LOK"})
    names.push_back(locks.userDataPath + lock);
  return names;
}

}  // namespace inkpost::setup
