#include "news/display_file.h"

#include <memory>

namespace inkpost::news {

platform::DosError WriteDisplayFile(platform::Files& files, const std::string& name,
                                    const std::string& text) {
  std::unique_ptr<platform::File> file;
  if (platform::DosError rc = files.Create(name, file)) return rc;
  return file->Write(text.data(), text.size());
}

}  // namespace inkpost::news
