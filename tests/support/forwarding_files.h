// A Files, and a File, that hand every call on to another: the bases of the
// test doubles that fail or count some calls and leave the rest alone.
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"

namespace inkpost::testing {

class ForwardingFile : public platform::File {
 public:
  explicit ForwardingFile(std::unique_ptr<platform::File> inner) : inner_(std::move(inner)) {}

  platform::DosError Read(void* buffer, std::size_t size, std::size_t& got) override {
    return inner_->Read(buffer, size, got);
  }
  platform::DosError Write(const void* data, std::size_t size) override {
    return inner_->Write(data, size);
  }
  platform::DosError Seek(std::int64_t offset) override { return inner_->Seek(offset); }
  platform::DosError SeekEnd() override { return inner_->SeekEnd(); }
  std::int64_t Size() override { return inner_->Size(); }
  platform::DosError Flush() override { return inner_->Flush(); }
  void GatherWrites(std::size_t bytes) override { inner_->GatherWrites(bytes); }
  platform::DosError SendWrites() override { return inner_->SendWrites(); }
  void ReadAhead(std::size_t bytes) override { inner_->ReadAhead(bytes); }

 protected:
  platform::File& inner() { return *inner_; }

 private:
  std::unique_ptr<platform::File> inner_;
};

class ForwardingFiles : public platform::Files {
 public:
  explicit ForwardingFiles(std::unique_ptr<platform::Files> inner) : inner_(std::move(inner)) {}

  platform::DosError Open(std::string_view name, platform::Access access, platform::Share share,
                          std::unique_ptr<platform::File>& out) override {
    return inner_->Open(name, access, share, out);
  }
  platform::DosError Create(std::string_view name, std::unique_ptr<platform::File>& out) override {
    return inner_->Create(name, out);
  }
  platform::DosError CreateNew(std::string_view name,
                               std::unique_ptr<platform::File>& out) override {
    return inner_->CreateNew(name, out);
  }
  platform::DosError Delete(std::string_view name) override { return inner_->Delete(name); }
  platform::DosError Rename(std::string_view a, std::string_view b) override {
    return inner_->Rename(a, b);
  }
  platform::DosError Replace(std::string_view a, std::string_view b) override {
    return inner_->Replace(a, b);
  }
  platform::DosError CheckReplace(std::string_view name) override {
    return inner_->CheckReplace(name);
  }
  platform::DosError Exchange(std::string_view a, std::string_view b) override {
    return inner_->Exchange(a, b);
  }
  platform::DosError Link(std::string_view a, std::string_view b) override {
    return inner_->Link(a, b);
  }
  platform::DosError GetStamp(std::string_view name, platform::FileStamp& out) override {
    return inner_->GetStamp(name, out);
  }
  platform::DosError GetWrittenOrder(std::string_view name, std::int64_t& out) override {
    return inner_->GetWrittenOrder(name, out);
  }
  platform::DosError SetStamp(std::string_view name, platform::FileStamp stamp) override {
    return inner_->SetStamp(name, stamp);
  }
  bool Exists(std::string_view name) override { return inner_->Exists(name); }
  platform::DosError LockExclusive(std::string_view name,
                                   std::unique_ptr<platform::Lock>& out) override {
    return inner_->LockExclusive(name, out);
  }
  bool SameFile(std::string_view a, std::string_view b) override { return inner_->SameFile(a, b); }
  bool IsHostFile(std::string_view name, const std::string& hostFile) override {
    return inner_->IsHostFile(name, hostFile);
  }
  platform::DosError TryLockExclusive(std::string_view name,
                                      std::unique_ptr<platform::Lock>& out) override {
    return inner_->TryLockExclusive(name, out);
  }
  int CurrentDrive() override { return inner_->CurrentDrive(); }
  platform::DosError SelectDrive(int drive) override { return inner_->SelectDrive(drive); }
  platform::DosError CurrentDirectory(int drive, std::string& out) override {
    return inner_->CurrentDirectory(drive, out);
  }
  platform::DosError ChangeDirectory(std::string_view path) override {
    return inner_->ChangeDirectory(path);
  }
  std::string CurrentHostDirectory() override { return inner_->CurrentHostDirectory(); }
  std::string HostNameOf(std::string_view name) override { return inner_->HostNameOf(name); }
  std::string LastFailure() override { return inner_->LastFailure(); }

 protected:
  platform::Files& inner() { return *inner_; }

 private:
  std::unique_ptr<platform::Files> inner_;
};

}  // namespace inkpost::testing
