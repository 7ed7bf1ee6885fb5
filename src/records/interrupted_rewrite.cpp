#include "records/interrupted_rewrite.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "common/file_ops.h"
#include "common/text.h"
#include "records/message_reader.h"

namespace inkpost::records {

namespace {

using platform::Files;

// Larger working files are not compared but kept aside, so memory stays bounded.
constexpr std::int64_t kMaxCompared = 8 << 20;
constexpr std::string_view kKeptBase = "TESTKEPT";
constexpr int kMaxKept = 999;

// A message file's bytes, walked like the file.
class BytesFile : public platform::File {
 public:
  explicit BytesFile(const std::string& bytes) : bytes_(bytes) {}
  platform::DosError Read(void* buffer, std::size_t size, std::size_t& got) override {
    got = position_ < bytes_.size() ? std::min(size, bytes_.size() - position_) : 0;
    if (got) std::memcpy(buffer, bytes_.data() + position_, got);
    position_ += got;
    return platform::DosError::kNone;
  }
  platform::DosError Write(const void*, std::size_t) override {
    return platform::DosError::kAccessDenied;
  }
  platform::DosError Seek(std::int64_t offset) override {
    position_ = static_cast<std::size_t>(std::max<std::int64_t>(offset, 0));
    return platform::DosError::kNone;
  }
  platform::DosError SeekEnd() override {
    position_ = bytes_.size();
    return platform::DosError::kNone;
  }
  std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
  platform::DosError Flush() override { return platform::DosError::kNone; }

 private:
  const std::string& bytes_;
  std::size_t position_ = 0;
};

struct Contents {
  bool present = false;
  bool tooLarge = false;
  std::string bytes;
  MessageIndex index;
  std::set<int> numbers;
  std::string tail;  // what follows the last whole message when it is damaged
};

enum class Kind { kMessageFile, kWorkFile };

platform::DosError Load(Files& files, const std::string& name, Kind kind, Contents& c) {
  c = {};
  std::unique_ptr<platform::File> file;
  constexpr auto kRead = platform::Access::kRead;
  constexpr auto kShared = platform::Share::kDenyNone;
  // A link at a working file's name would bring another file's bytes into QUARV.WP.
  const platform::DosError rc = kind == Kind::kWorkFile
                                    ? files.OpenWorkFile(name, kRead, kShared, file)
                                    : files.Open(name, kRead, kShared, file);
  if (rc == platform::DosError::kFileNotFound) return platform::DosError::kNone;
  if (rc) return rc;
  c.present = true;
  const std::int64_t size = file->Size();
  if (size > kMaxCompared) {
    c.tooLarge = true;
    return platform::DosError::kNone;
  }
  c.bytes.resize(static_cast<std::size_t>(size));
  std::size_t total = 0;
  while (total < c.bytes.size()) {
    std::size_t got = 0;
    if (platform::DosError r = file->Read(c.bytes.data() + total, c.bytes.size() - total, got))
      return r;
    if (got == 0) break;
    total += got;
  }
  c.bytes.resize(total);
  BytesFile walked(c.bytes);
  WalkMessages(walked, c.index);
  for (const MessageEntry& m : c.index.messages) c.numbers.insert(m.header.messageNumber);
  if (c.index.damagedAt >= 0) c.tail = c.bytes.substr(static_cast<std::size_t>(c.index.damagedAt));
  return platform::DosError::kNone;
}

// True when edited is old with one message replaced or removed: the new
// file that the original program's edit or kill had finished building.
bool EditOrKillOf(const Contents& edited, const Contents& old) {
  if (edited.index.messages.size() + 1 < old.index.messages.size() ||
      edited.index.messages.size() > old.index.messages.size())
    return false;
  if (edited.tail != old.tail) return false;
  return std::includes(old.numbers.begin(), old.numbers.end(), edited.numbers.begin(),
                       edited.numbers.end());
}

// True when every message of the old copy is in the message file.
bool AllIn(const Contents& old, const Contents& file) {
  if (file.bytes.starts_with(old.bytes)) return true;
  if (!std::includes(file.numbers.begin(), file.numbers.end(), old.numbers.begin(),
                     old.numbers.end()))
    return false;
  return old.tail.empty() || file.bytes.ends_with(old.tail);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Renames the file to the first free TESTKEPT.nnn beside it.
platform::DosError KeepAside(Files& files, const std::string& path) {
  for (int n = 1; n <= kMaxKept; ++n) {
    std::string number = std::to_string(n);
    number.insert(0, 3 - number.size(), '0');
    const std::string kept = DirectoryOf(path) + std::string(kKeptBase) + "." + number;
    if (!files.Exists(kept)) return files.Rename(path, kept);
  }
  return platform::DosError::kFileExists;
}

}  // namespace

bool IsKeptAsideName(std::string_view name) {
  std::string upper = common::TrimTrailingBlanks(name);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper == kKeptBase || upper.starts_with(std::string(kKeptBase) + ".");
}

platform::DosError FinishInterruptedRewrite(Files& files, const MessagePaths& paths) {
  Contents q;
  Contents t;
  Contents t1;
  {
    // A message file that cannot be opened is said first, as ever; in the
    // common case, nothing cut short, it is not read at all.
    std::unique_ptr<platform::File> opened;
    const platform::DosError rc =
        files.Open(paths.messageFile, platform::Access::kRead, platform::Share::kDenyNone, opened);
    if (rc && rc != platform::DosError::kFileNotFound) return rc;
  }
  if (platform::DosError rc = Load(files, paths.oldCopy, Kind::kWorkFile, t)) return rc;
  if (platform::DosError rc = Load(files, paths.newContent, Kind::kWorkFile, t1)) return rc;
  if (!t.present && !t1.present) return platform::DosError::kNone;
  if (platform::DosError rc = Load(files, paths.messageFile, Kind::kMessageFile, q)) return rc;

  if (t.tooLarge || t1.tooLarge || (q.tooLarge && (t.present || t1.present))) {
    for (const std::string* name : {&paths.newContent, &paths.oldCopy})
      if (files.Exists(*name))
        if (platform::DosError rc = KeepAside(files, *name)) return rc;
    return platform::DosError::kNone;
  }

  // An edit or kill of the original program that got as far as deleting
  // QUARV.WP, or copying TEST1.WP over it: TEST1.WP is the whole new file.
  // Once QUARV.WP is that file, TEST.WP is the old copy it replaces.
  if (!t1.bytes.empty() && !t.bytes.empty() && EditOrKillOf(t1, t)) {
    const bool partCopy = q.bytes.size() < t1.bytes.size() && t1.bytes.starts_with(q.bytes);
    if (q.bytes.empty() || partCopy) {
      if (platform::DosError rc = files.Replace(paths.newContent, paths.messageFile)) return rc;
    }
    if (q.bytes.empty() || partCopy || q.bytes == t1.bytes) {
      common::DeleteFile(files, paths.newContent);
      common::DeleteFile(files, paths.oldCopy);
      return platform::DosError::kNone;
    }
  }
  common::DeleteFile(files, paths.newContent);
  if (t.bytes.empty()) {
    common::DeleteFile(files, paths.oldCopy);
    return platform::DosError::kNone;
  }

  // An add cut short after QUARV.WP became TEST.WP and before the new
  // message was whole in the new QUARV.WP: TEST.WP holds every message.
  if (q.index.messages.empty()) return files.Replace(paths.oldCopy, paths.messageFile);
  if (AllIn(t, q)) {
    common::DeleteFile(files, paths.oldCopy);
    return platform::DosError::kNone;
  }

  // An add cut short while TEST.WP was appended behind the new message.
  const auto first = static_cast<std::size_t>(q.index.messages.front().nextOffset);
  if (t.bytes.starts_with(std::string_view(q.bytes).substr(first))) {
    if (BuildAndReplace(files, paths, {NewBytes(q.bytes.substr(0, first) + t.bytes)}) !=
        BuildResult::kDone)
      return platform::DosError::kGeneralFailure;
    common::DeleteFile(files, paths.oldCopy);
    return platform::DosError::kNone;
  }
  return KeepAside(files, paths.oldCopy);
}

}  // namespace inkpost::records
