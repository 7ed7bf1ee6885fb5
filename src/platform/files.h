// DOS file and directory services. Names are DOS names (backslashes, drive
// letters, any letter case); results are DOS error codes, kNone for success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace inkpost::platform {

// A DOS error code, of a type of its own so that it is never mixed with a
// door error or a count. True when the call failed; the number itself is
// for the texts a sysop reads (DosCode).
class DosError {
 public:
  constexpr DosError() = default;  // kNone

  static const DosError kNone;
  static const DosError kInvalidFunction;
  static const DosError kFileNotFound;
  static const DosError kPathNotFound;
  static const DosError kAccessDenied;
  static const DosError kInvalidHandle;
  static const DosError kInvalidDrive;
  static const DosError kGeneralFailure;
  static const DosError kSharingViolation;
  static const DosError kLockViolation;
  static const DosError kDiskFull;  // reported by writes that could not complete
  static const DosError kFileExists;

  constexpr explicit operator bool() const { return code_ != 0; }
  friend constexpr bool operator==(DosError, DosError) = default;
  friend constexpr int DosCode(DosError error) { return error.code_; }

 private:
  constexpr explicit DosError(int code) : code_(code) {}
  int code_ = 0;
};

// The number, for the texts a sysop reads.
constexpr int DosCode(DosError error);

inline constexpr DosError DosError::kNone{0};
inline constexpr DosError DosError::kInvalidFunction{1};
inline constexpr DosError DosError::kFileNotFound{2};
inline constexpr DosError DosError::kPathNotFound{3};
inline constexpr DosError DosError::kAccessDenied{5};
inline constexpr DosError DosError::kInvalidHandle{6};
inline constexpr DosError DosError::kInvalidDrive{15};
inline constexpr DosError DosError::kGeneralFailure{31};
inline constexpr DosError DosError::kSharingViolation{32};
inline constexpr DosError DosError::kLockViolation{33};
inline constexpr DosError DosError::kDiskFull{39};
inline constexpr DosError DosError::kFileExists{80};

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
  virtual DosError Read(void* buffer, std::size_t size, std::size_t& got) = 0;
  virtual DosError Write(const void* data, std::size_t size) = 0;
  virtual DosError Seek(std::int64_t offset) = 0;  // from the start
  virtual DosError SeekEnd() = 0;
  virtual std::int64_t Size() = 0;
  // Forces written data to the disk (commit), so a rename that follows is safe.
  virtual DosError Flush() = 0;
  // Lets Write keep up to bytes in the process and hand them to the system
  // in larger pieces: before any other call on the file does its work, at
  // SendWrites, and when the file closes. The call that hands them over
  // reports their failure; kept bytes are never half kept.
  virtual void GatherWrites(std::size_t /*bytes*/) {}
  // Hands kept bytes to the system, without the commit of Flush.
  virtual DosError SendWrites() { return DosError::kNone; }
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
  virtual DosError Open(std::string_view name, Access access, Share share,
                        std::unique_ptr<File>& out) = 0;
  // Opens a working file of the program's own, never through a link: a
  // symbolic link, a file of several names or a FIFO at the name is removed
  // unread and the name reads as not found.
  virtual DosError OpenWorkFile(std::string_view name, Access access, Share share,
                                std::unique_ptr<File>& out) {
    return Open(name, access, share, out);
  }
  // Creates the file, or empties an existing one, opened for reading and writing.
  virtual DosError Create(std::string_view name, std::unique_ptr<File>& out) = 0;
  // DOS create-new: creates the file only when it does not exist
  // (kFileExists otherwise), so a file another program just made is never emptied.
  virtual DosError CreateNew(std::string_view name, std::unique_ptr<File>& out) = 0;
  virtual DosError Delete(std::string_view name) = 0;
  // DOS rename: fails when newName exists.
  virtual DosError Rename(std::string_view oldName, std::string_view newName) = 0;
  // Puts oldName in the place of newName in one step, whether newName exists
  // or not. An existing newName gives oldName its mode first; a read-only
  // newName (no write permission for anyone) is not replaced: kAccessDenied.
  virtual DosError Replace(std::string_view oldName, std::string_view newName) = 0;
  // kNone when a Replace onto name, or its removal, would go ahead as far as can
  // be told before either is tried: so a set of replacements can be checked
  // whole before the first is made. A read-only file, a directory, or
  // another user's file in a directory only its owners may change are not.
  virtual DosError CheckReplace(std::string_view /*name*/) { return DosError::kNone; }
  // Swaps the contents of two existing names in one step, a taking b's mode
  // first, as Replace does: the old content stays under a, so the swap can
  // be undone. kInvalidFunction where the file system cannot swap names.
  virtual DosError Exchange(std::string_view /*a*/, std::string_view /*b*/) {
    return DosError::kInvalidFunction;
  }
  // Gives the existing file a second name (a hard link; newName must not
  // exist), committed to the disk with the directory's next Replace.
  // kInvalidFunction where the file system has no such links.
  virtual DosError Link(std::string_view /*existing*/, std::string_view /*newName*/) {
    return DosError::kInvalidFunction;
  }
  virtual DosError GetStamp(std::string_view name, FileStamp& out) = 0;
  virtual DosError SetStamp(std::string_view name, FileStamp stamp) = 0;
  // When the file was last written, as a number that grows with the time:
  // finer than a DOS stamp (two seconds) and free of the local clock's
  // summer-time hour, for telling which of two files is the newer.
  virtual DosError GetWrittenOrder(std::string_view name, std::int64_t& out) {
    FileStamp stamp;
    const DosError rc = GetStamp(name, stamp);
    out = static_cast<std::int64_t>(stamp.date) << 16 | stamp.time;
    return rc;
  }
  virtual bool Exists(std::string_view name) = 0;
  // Waits for and takes an exclusive lock named by a file (created when missing).
  virtual DosError LockExclusive(std::string_view name, std::unique_ptr<Lock>& out) = 0;
  // Both names exist and are one file (whatever links lead there).
  virtual bool SameFile(std::string_view a, std::string_view b) = 0;
  // The DOS name leads to the host file: one file whatever links lead there,
  // or, while neither is there, the same name in the same directory.
  virtual bool IsHostFile(std::string_view /*name*/, const std::string& /*hostFile*/) {
    return false;
  }
  // Takes the lock only when no one holds it; DosError::kLockViolation when someone does.
  virtual DosError TryLockExclusive(std::string_view name, std::unique_ptr<Lock>& out) = 0;

  // Drives: 0 = A, 2 = C.
  virtual int CurrentDrive() = 0;
  virtual DosError SelectDrive(int drive) = 0;
  // The directory of a drive without drive letter and leading backslash ("" for the root).
  virtual DosError CurrentDirectory(int drive, std::string& out) = 0;
  virtual DosError ChangeDirectory(std::string_view path) = 0;
  // The host path of the current directory, for the command interpreter.
  virtual std::string CurrentHostDirectory() = 0;
  // The host file a DOS name stands for, for messages to the sysop.
  virtual std::string HostNameOf(std::string_view name) { return std::string(name); }
  // The system's own words for the last call of a file or of these files
  // that failed (DOS's extended error); empty when there are none.
  virtual std::string LastFailure() { return {}; }
};

}  // namespace inkpost::platform
