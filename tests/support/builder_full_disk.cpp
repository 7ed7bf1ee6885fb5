#include "support/builder_full_disk.h"

namespace inkpost::testing {

namespace {

class FillingFile : public ForwardingFile {
 public:
  FillingFile(std::unique_ptr<platform::File> inner, FullDiskFiles& disk)
      : ForwardingFile(std::move(inner)), disk_(disk) {}
  int Write(const void* data, std::size_t size) override {
    if (!disk_.FailThisWrite()) return inner().Write(data, size);
    inner().Write(data, size / 2);
    return platform::dos_error::kDiskFull;
  }

 private:
  FullDiskFiles& disk_;
};

bool EndsWith(std::string_view name, std::string_view end) {
  return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
}

}  // namespace

int FullDiskFiles::Wrap(std::string_view name, int rc, std::unique_ptr<platform::File>& out) {
  if (rc == 0 && EndsWith(name, nameEnd_))
    out = std::make_unique<FillingFile>(std::move(out), *this);
  return rc;
}

int FullDiskFiles::Open(std::string_view name, platform::Access access, platform::Share share,
                        std::unique_ptr<platform::File>& out) {
  return Wrap(name, inner().Open(name, access, share, out), out);
}

int FullDiskFiles::Create(std::string_view name, std::unique_ptr<platform::File>& out) {
  return Wrap(name, inner().Create(name, out), out);
}

}  // namespace inkpost::testing
