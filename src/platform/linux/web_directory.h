// The board's web directory on the host. A file is written as a hidden
// working file beside its place (".NAME.PID.new", never through a link),
// committed and renamed over NAME; nothing else in the directory is
// touched. A missing directory is made (its parent must exist).
#pragma once

#include <string>

#include "platform/web_output.h"

namespace inkpost::platform {

class WebDirectory : public HostDirectory {
 public:
  explicit WebDirectory(std::string path) : path_(std::move(path)) {}
  bool Put(std::string_view name, std::string_view bytes, std::string& problem) override;
  bool Remove(std::string_view name, std::string& problem) override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace inkpost::platform
