#include "support/builder_full_disk.h"

namespace inkpost::testing {

namespace {

class FillingFile : public ForwardingFile {
 public:
  FillingFile(std::unique_ptr<platform::File> inner, FullDiskFiles& disk)
      : ForwardingFile(std::move(inner)), disk_(disk) {}
  platform::DosError Write(const void* data, std::size_t size) override {
    if (!disk_.FailThisWrite()) return inner().Write(data, size);
    inner().Write(data, size / 2);
    return platform::DosError::kDiskFull;
  }

 private:
  FullDiskFiles& disk_;
};

bool EndsWith(std::string_view name, std::string_view end) {
  return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
}

}  // namespace

platform::DosError FullDiskFiles::Wrap(std::string_view name, platform::DosError rc,
                                       std::unique_ptr<platform::File>& out) {
  if (!rc && EndsWith(name, nameEnd_)) out = std::make_unique<FillingFile>(std::move(out), *this);
  return rc;
}

platform::DosError FullDiskFiles::Open(std::string_view name, platform::Access access,
                                       platform::Share share,
                                       std::unique_ptr<platform::File>& out) {
  return Wrap(name, inner().Open(name, access, share, out), out);
}

platform::DosError FullDiskFiles::Create(std::string_view name,
                                         std::unique_ptr<platform::File>& out) {
  return Wrap(name, inner().Create(name, out), out);
}

}  // namespace inkpost::testing
