// DOS file and directory services. Names are DOS names (backslashes, drive
// letters, any letter case); results are DOS error codes, 0 for success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace inkpost::platform {

namespace dos_error {
constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;
constexpr int kDiskFull = 39;  // reported by writes that could not complete
constexpr int kFileExists = 80;
constexpr int kGeneralFailure = 31;
}  // namespace dos_error

enum class Access { kRead, kWrite, kReadWrite };
// Sharing modes of the DOS open; realised as advisory locks.
enum class Share { kCompatibility, kDenyAll, kDenyWrite, kDenyRead, kDenyNone };

// DOS file date and time words.
struct FileStamp {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};

class File {
 public:
  virtual ~File() = default;
  // Reads up to size bytes at the file position; got is 0 at the end.
  virtual int Read(void* buffer, std::size_t size, std::size_t& got) = 0;
  virtual int Write(const void* data, std::size_t size) = 0;
  virtual int Seek(std::int64_t offset) = 0;  // from the start
  virtual int SeekEnd() = 0;
  virtual std::int64_t Size() = 0;
  // Forces written data to the disk (commit), so a rename that follows is safe.
  virtual int Flush() = 0;
  // Lets Write keep up to bytes in the process and hand them to the system
  // in larger pieces: before any other call on the file does its work, at
  // SendWrites, and when the file closes. The call that hands them over
  // reports their failure; kept bytes are never half kept.
  virtual void GatherWrites(std::size_t /*bytes*/) {}
  // Hands kept bytes to the system, without the commit of Flush.
  virtual int SendWrites() { return 0; }
  // Lets Read take up to bytes at a time from the system and answer the
  // reads and seeks that follow from them: for a file that is only read and
  // that no one changes in place meanwhile (the door's rewrites put a new
  // file in its place).
  virtual void ReadAhead(std::size_t /*bytes*/) {}
};

// Held while it lives: an exclusive lock that serialises rewrites across nodes.
class Lock {
 public:
  virtual ~Lock() = default;
};

class Files {
 public:
  virtual ~Files() = default;
  virtual int Open(std::string_view name, Access access, Share share,
                   std::unique_ptr<File>& out) = 0;
  // Opens a working file of the program's own, never through a link: a
  // symbolic link, a file of several names or a FIFO at the name is removed
  // unread and the name reads as not found.
  virtual int OpenWorkFile(std::string_view name, Access access, Share share,
                           std::unique_ptr<File>& out) {
    return Open(name, access, share, out);
  }
  // Creates the file, or empties an existing one, opened for reading and writing.
  virtual int Create(std::string_view name, std::unique_ptr<File>& out) = 0;
  // DOS create-new: creates the file only when it does not exist
  // (kFileExists otherwise), so a file another program just made is never emptied.
  virtual int CreateNew(std::string_view name, std::unique_ptr<File>& out) = 0;
  virtual int Delete(std::string_view name) = 0;
  // DOS rename: fails when newName exists.
  virtual int Rename(std::string_view oldName, std::string_view newName) = 0;
  // Puts oldName in the place of newName in one step, whether newName exists
  // or not. An existing newName gives oldName its mode first; a read-only
  // newName (no write permission for anyone) is not replaced: kAccessDenied.
  virtual int Replace(std::string_view oldName, std::string_view newName) = 0;
  // 0 when a Replace onto name, or its removal, would go ahead as far as can
  // be told before either is tried: so a set of replacements can be checked
  // whole before the first is made. A read-only file, a directory, or
  // another user's file in a directory only its owners may change are not.
  virtual int CheckReplace(std::string_view /*name*/) { return 0; }
  // Swaps the contents of two existing names in one step, a taking b's mode
  // first, as Replace does: the old content stays under a, so the swap can
  // be undone. kInvalidFunction where the file system cannot swap names.
  virtual int Exchange(std::string_view /*a*/, std::string_view /*b*/) {
    return dos_error::kInvalidFunction;
  }
  virtual int GetStamp(std::string_view name, FileStamp& out) = 0;
  virtual int SetStamp(std::string_view name, FileStamp stamp) = 0;
  // When the file was last written, as a number that grows with the time:
  // finer than a DOS stamp (two seconds) and free of the local clock's
  // summer-time hour, for telling which of two files is the newer.
  virtual int GetWrittenOrder(std::string_view name, std::int64_t& out) {
    FileStamp stamp;
    const int rc = GetStamp(name, stamp);
    out = static_cast<std::int64_t>(stamp.date) << 16 | stamp.time;
    return rc;
  }
  virtual bool Exists(std::string_view name) = 0;
  // Waits for and takes an exclusive lock named by a file (created when missing).
  virtual int LockExclusive(std::string_view name, std::unique_ptr<Lock>& out) = 0;
  // Both names exist and are one file (whatever links lead there).
  virtual bool SameFile(std::string_view a, std::string_view b) = 0;
  // The DOS name leads to the host file: one file whatever links lead there,
  // or, while neither is there, the same name in the same directory.
  virtual bool IsHostFile(std::string_view /*name*/, const std::string& /*hostFile*/) {
    return false;
  }
  // Takes the lock only when no one holds it; dos_error::kLockViolation when someone does.
  virtual int TryLockExclusive(std::string_view name, std::unique_ptr<Lock>& out) = 0;

  // Drives: 0 = A, 2 = C.
  virtual int CurrentDrive() = 0;
  virtual int SelectDrive(int drive) = 0;
  // The directory of a drive without drive letter and leading backslash ("" for the root).
  virtual int CurrentDirectory(int drive, std::string& out) = 0;
  virtual int ChangeDirectory(std::string_view path) = 0;
  // The host path of the current directory, for the command interpreter.
  virtual std::string CurrentHostDirectory() = 0;
  // The host file a DOS name stands for, for messages to the sysop.
  virtual std::string HostNameOf(std::string_view name) { return std::string(name); }
  // The system's own words for the last call of a file or of these files
  // that failed (DOS's extended error); empty when there are none.
  virtual std::string LastFailure() { return {}; }
};

}  // namespace inkpost::platform
