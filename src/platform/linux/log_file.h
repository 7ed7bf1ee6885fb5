// The call log on Linux: a text file opened once with O_APPEND, one write(2)
// per line; a symbolic link at its name is not followed (nothing is logged,
// and problem() says why). Every write goes to the current end of the file, so lines of
// nodes never overwrite or split each other, and logrotate's copytruncate is
// safe: after the cut the next line lands at the new end, with no hole.
// A line is in the log whole or not at all: on a full disk the part of a
// line that was taken is cut away again (under a lock every writer of the
// log holds for its one write), so no line is glued to the next.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/journal.h"

namespace inkpost::platform {

class LogFile : public Journal {
 public:
  static constexpr char kNone[] = "none";

  // path "none" or empty: nothing is logged. The path is relative to the
  // directory the door starts in. A file that cannot be opened logs
  // nothing; problem() then says why.
  explicit LogFile(const std::string& path);
  ~LogFile() override;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void Append(std::string_view line) override;
  std::string HostFile() const override { return hostFile_; }
  // Empty, or the path and the system's reason it could not be opened or written.
  const std::string& problem() const { return problem_; }

 private:
  ssize_t AppendWhole(const std::string& whole);

  std::string path_;
  std::string hostFile_;  // path_ from the root, as it was when the log was named
  int fd_ = -1;
  std::string problem_;
};

}  // namespace inkpost::platform
