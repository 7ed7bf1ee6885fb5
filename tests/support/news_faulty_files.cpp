#include "support/news_faulty_files.h"

namespace inkpost::testing {

namespace {

constexpr int kInjected = platform::dos_error::kGeneralFailure;

class FaultyFile : public ForwardingFile {
 public:
  FaultyFile(std::unique_ptr<platform::File> inner, FaultyFiles& owner)
      : ForwardingFile(std::move(inner)), owner_(owner) {}
  int Read(void* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    return owner_.Step() ? kInjected : inner().Read(buffer, size, got);
  }
  int Write(const void* data, std::size_t size) override {
    return owner_.Step() ? kInjected : inner().Write(data, size);
  }
  int Seek(std::int64_t offset) override {
    return owner_.Step() ? kInjected : inner().Seek(offset);
  }
  int SeekEnd() override { return owner_.Step() ? kInjected : inner().SeekEnd(); }
  int Flush() override { return owner_.Step() ? kInjected : inner().Flush(); }

 private:
  FaultyFiles& owner_;
};

}  // namespace

bool FaultyFiles::Step() {
  ++steps_;
  if (faultAt_ == 0 || steps_ != faultAt_) return false;
  if (mode_ == Mode::kCrash) throw SimulatedCrash{};
  return true;
}

int FaultyFiles::Wrap(int rc, std::unique_ptr<platform::File>& out) {
  if (rc == 0) out = std::make_unique<FaultyFile>(std::move(out), *this);
  return rc;
}

int FaultyFiles::Open(std::string_view name, platform::Access access, platform::Share share,
                      std::unique_ptr<platform::File>& out) {
  if (Step()) return kInjected;
  return Wrap(inner().Open(name, access, share, out), out);
}

int FaultyFiles::Create(std::string_view name, std::unique_ptr<platform::File>& out) {
  if (Step()) return kInjected;
  return Wrap(inner().Create(name, out), out);
}

int FaultyFiles::Delete(std::string_view name) { return Step() ? kInjected : inner().Delete(name); }

int FaultyFiles::Rename(std::string_view oldName, std::string_view newName) {
  return Step() ? kInjected : inner().Rename(oldName, newName);
}

int FaultyFiles::Replace(std::string_view oldName, std::string_view newName) {
  return Step() ? kInjected : inner().Replace(oldName, newName);
}

int FaultyFiles::GetStamp(std::string_view name, platform::FileStamp& out) {
  return Step() ? kInjected : inner().GetStamp(name, out);
}

int FaultyFiles::SetStamp(std::string_view name, platform::FileStamp stamp) {
  return Step() ? kInjected : inner().SetStamp(name, stamp);
}

int FaultyFiles::LockExclusive(std::string_view name, std::unique_ptr<platform::Lock>& out) {
  return Step() ? kInjected : inner().LockExclusive(name, out);
}

int FaultyFiles::TryLockExclusive(std::string_view name, std::unique_ptr<platform::Lock>& out) {
  return Step() ? kInjected : inner().TryLockExclusive(name, out);
}

}  // namespace inkpost::testing
