#include "support/news_faulty_files.h"

namespace inkpost::testing {

namespace {

constexpr platform::DosError kInjected = platform::DosError::kGeneralFailure;

class FaultyFile : public ForwardingFile {
 public:
  FaultyFile(std::unique_ptr<platform::File> inner, FaultyFiles& owner)
      : ForwardingFile(std::move(inner)), owner_(owner) {}
  platform::DosError Read(void* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    return owner_.Step() ? kInjected : inner().Read(buffer, size, got);
  }
  platform::DosError Write(const void* data, std::size_t size) override {
    return owner_.Step() ? kInjected : inner().Write(data, size);
  }
  platform::DosError Seek(std::int64_t offset) override {
    return owner_.Step() ? kInjected : inner().Seek(offset);
  }
  platform::DosError SeekEnd() override { return owner_.Step() ? kInjected : inner().SeekEnd(); }
  platform::DosError Flush() override { return owner_.Step() ? kInjected : inner().Flush(); }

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

platform::DosError FaultyFiles::Wrap(platform::DosError rc, std::unique_ptr<platform::File>& out) {
  if (!rc) out = std::make_unique<FaultyFile>(std::move(out), *this);
  return rc;
}

platform::DosError FaultyFiles::Open(std::string_view name, platform::Access access,
                                     platform::Share share, std::unique_ptr<platform::File>& out) {
  if (Step()) return kInjected;
  return Wrap(inner().Open(name, access, share, out), out);
}

platform::DosError FaultyFiles::Create(std::string_view name,
                                       std::unique_ptr<platform::File>& out) {
  if (Step()) return kInjected;
  return Wrap(inner().Create(name, out), out);
}

platform::DosError FaultyFiles::Delete(std::string_view name) {
  return Step() ? kInjected : inner().Delete(name);
}

platform::DosError FaultyFiles::Rename(std::string_view oldName, std::string_view newName) {
  return Step() ? kInjected : inner().Rename(oldName, newName);
}

platform::DosError FaultyFiles::Replace(std::string_view oldName, std::string_view newName) {
  return Step() ? kInjected : inner().Replace(oldName, newName);
}

platform::DosError FaultyFiles::GetStamp(std::string_view name, platform::FileStamp& out) {
  return Step() ? kInjected : inner().GetStamp(name, out);
}

platform::DosError FaultyFiles::SetStamp(std::string_view name, platform::FileStamp stamp) {
  return Step() ? kInjected : inner().SetStamp(name, stamp);
}

platform::DosError FaultyFiles::LockExclusive(std::string_view name,
                                              std::unique_ptr<platform::Lock>& out) {
  return Step() ? kInjected : inner().LockExclusive(name, out);
}

platform::DosError FaultyFiles::TryLockExclusive(std::string_view name,
                                                 std::unique_ptr<platform::Lock>& out) {
  return Step() ? kInjected : inner().TryLockExclusive(name, out);
}

}  // namespace inkpost::testing
