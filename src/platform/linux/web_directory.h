// The board's web directory on the host. A file is written as a hidden
// working file beside its place (".NAME.PID.new", never through a link),
// committed and renamed over NAME; nothing else in the directory is
// touched. A missing directory is made, with its parents. Files are 0644
// and made directories 0755 whatever the umask, so the web server reads
// them. A refresh's turn is a lock on the directory itself, and in it the
// working files a killed refresh left are removed.
#pragma once

#include <string>

#include "platform/web_output.h"

namespace inkpost::platform {

class WebDirectory : public HostDirectory {
 public:
  // baseUrl: where the directory is served, or empty.
  explicit WebDirectory(std::string path, std::string baseUrl = {});
  bool Put(std::string_view name, std::string_view bytes, std::string& problem) override;
  bool Remove(std::string_view name, std::string& problem) override;
  bool Has(std::string_view name) override;
  std::unique_ptr<Turn> TakeTurn(std::string& problem) override;
  std::string BaseUrl() const override { return baseUrl_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string baseUrl_;
};

}  // namespace inkpost::platform
