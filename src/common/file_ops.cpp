#include "common/file_ops.h"

#include <string>
#include <vector>

namespace inkpost::common {

namespace {
std::string_view Cut(std::string_view name) { return name.substr(0, kMaxFileName); }
}  // namespace

platform::DosError CopyFile(platform::Files& files, std::string_view source,
                            std::string_view destination) {
  source = Cut(source);
  destination = Cut(destination);
  std::unique_ptr<platform::File> in;
  if (platform::DosError rc =
          files.Open(source, platform::Access::kRead, platform::Share::kDenyNone, in))
    return rc;
  std::unique_ptr<platform::File> out;
  if (platform::DosError rc = files.Create(destination, out)) return rc;
  std::vector<char> block(kCopyBlock);
  for (;;) {
    std::size_t got = 0;
    if (platform::DosError rc = in->Read(block.data(), block.size(), got)) return rc;
    if (got == 0) break;
    if (platform::DosError rc = out->Write(block.data(), got)) return rc;
  }
  // No sync: a copy is a working copy, read back at once and then deleted.
  out.reset();
  in.reset();
  platform::FileStamp stamp;
  if (platform::DosError rc = files.GetStamp(source, stamp)) return rc;
  return files.SetStamp(destination, stamp);
}

platform::DosError DeleteFile(platform::Files& files, std::string_view name) {
  return files.Delete(Cut(name));
}

platform::DosError RenameFile(platform::Files& files, std::string_view oldName,
                              std::string_view newName) {
  return files.Rename(Cut(oldName), Cut(newName));
}

}  // namespace inkpost::common
