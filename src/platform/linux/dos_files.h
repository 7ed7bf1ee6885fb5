// DOS file services over a Linux file system. A DOS name is translated:
// backslashes become slashes, a drive letter X: becomes the root of drive X
// (drive C is "/" unless set otherwise), and each component is matched
// case-insensitively against what exists; a new file keeps the case given.
// Sharing modes become advisory locks (flock): deny-write and deny-all take
// an exclusive lock, the others a shared one, both without waiting.
// Creating never writes through a link: a symbolic link, a file of several
// names or a FIFO in the way is replaced by a fresh file, and a lock file
// that is a symbolic link is refused. Opening never waits: a FIFO or a
// device at the name is refused as not a regular file.
#pragma once

#include <array>
#include <string>

#include "platform/files.h"

namespace inkpost::platform {

class DosFiles : public Files {
 public:
  // Drive C is the root "/" until SetDriveRoot says otherwise; the process's
  // working directory is current.
  DosFiles();
  void SetDriveRoot(int drive, std::string hostRoot);
  // Makes a host directory current; its drive is found from the drive roots.
  void SetHostCurrentDirectory(const std::string& hostDir);

  // The host path a DOS name stands for (existing components matched);
  // empty for a name that holds a control byte: a NUL would cut it short.
  std::string HostPath(std::string_view dosName);
  // Whether this user may write what a DOS name stands for (a file, or a
  // directory's entries); false for a name with no host path.
  bool Writable(std::string_view dosName);
  // Why not, in a few words ("read-only, mode 0444", "on a read-only file
  // system", "immutable ..."); empty when it is writable.
  std::string WhyNotWritable(std::string_view dosName);

  DosError Open(std::string_view name, Access access, Share share,
                std::unique_ptr<File>& out) override;
  DosError Create(std::string_view name, std::unique_ptr<File>& out) override;
  DosError CreateNew(std::string_view name, std::unique_ptr<File>& out) override;
  DosError OpenWorkFile(std::string_view name, Access access, Share share,
                        std::unique_ptr<File>& out) override;
  DosError Delete(std::string_view name) override;
  DosError Rename(std::string_view oldName, std::string_view newName) override;
  DosError Replace(std::string_view oldName, std::string_view newName) override;
  DosError CheckReplace(std::string_view name) override;
  DosError Exchange(std::string_view a, std::string_view b) override;
  DosError Link(std::string_view existing, std::string_view newName) override;
  DosError GetStamp(std::string_view name, FileStamp& out) override;
  DosError SetStamp(std::string_view name, FileStamp stamp) override;
  DosError GetWrittenOrder(std::string_view name, std::int64_t& out) override;
  bool Exists(std::string_view name) override;
  DosError LockExclusive(std::string_view name, std::unique_ptr<Lock>& out) override;
  bool SameFile(std::string_view a, std::string_view b) override;
  bool IsHostFile(std::string_view name, const std::string& hostFile) override;
  DosError TryLockExclusive(std::string_view name, std::unique_ptr<Lock>& out) override;
  int CurrentDrive() override { return currentDrive_; }
  DosError SelectDrive(int drive) override;
  DosError CurrentDirectory(int drive, std::string& out) override;
  DosError ChangeDirectory(std::string_view path) override;
  std::string CurrentHostDirectory() override;
  std::string HostNameOf(std::string_view name) override { return HostPath(name); }
  std::string LastFailure() override;

 private:
  enum class LockWait { kWait, kNoWait };
  DosError TakeLock(std::string_view name, LockWait wait, std::unique_ptr<Lock>& out);

  static constexpr int kDrives = 26;
  std::array<std::string, kDrives> roots_;
  std::array<std::string, kDrives> currentDirs_;  // DOS form, no leading backslash
  int currentDrive_ = 2;
};

// The same for a host path (the call log's).
std::string WhyHostNotWritable(const std::string& hostPath);

}  // namespace inkpost::platform
