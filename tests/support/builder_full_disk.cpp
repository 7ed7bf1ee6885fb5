#include "support/builder_full_disk.h"

namespace inkpost::testing {

namespace {

class FillingFile : public platform::File {
 public:
  FillingFile(std::unique_ptr<platform::File> inner, FullDiskFiles& disk)
      : inner_(std::move(inner)), disk_(disk) {}
  int Read(void* buffer, std::size_t size, std::size_t& got) override {
    return inner_->Read(buffer, size, got);
  }
  int Write(const void* data, std::size_t size) override {
    if (!disk_.FailThisWrite()) return inner_->Write(data, size);
    inner_->Write(data, size / 2);
    return platform::dos_error::kDiskFull;
  }
  int Seek(std::int64_t offset) override { return inner_->Seek(offset); }
  int SeekEnd() override { return inner_->SeekEnd(); }
  std::int64_t Size() override { return inner_->Size(); }
  int Flush() override { return inner_->Flush(); }

 private:
  std::unique_ptr<platform::File> inner_;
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
