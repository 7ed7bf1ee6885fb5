// A Files wrapper whose disk fills up during one chosen write: the write to
// a file whose name ends in a given text stores half its bytes and reports
// a full disk; writes after it succeed again, as space freed by cutting the
// file back would let them.
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"

namespace inkpost::testing {

class FullDiskFiles : public platform::Files {
 public:
  // The nth write (from 1) to a file named ...nameEnd fails.
  FullDiskFiles(std::unique_ptr<platform::Files> inner, std::string nameEnd, int nth)
      : inner_(std::move(inner)), nameEnd_(std::move(nameEnd)), writesLeft_(nth) {}

  int Open(std::string_view name, platform::Access access, platform::Share share,
           std::unique_ptr<platform::File>& out) override;
  int Create(std::string_view name, std::unique_ptr<platform::File>& out) override;
  int Delete(std::string_view name) override { return inner_->Delete(name); }
  int Rename(std::string_view a, std::string_view b) override { return inner_->Rename(a, b); }
  int Replace(std::string_view a, std::string_view b) override { return inner_->Replace(a, b); }
  int GetStamp(std::string_view name, platform::FileStamp& out) override {
    return inner_->GetStamp(name, out);
  }
  int SetStamp(std::string_view name, platform::FileStamp stamp) override {
    return inner_->SetStamp(name, stamp);
  }
  bool Exists(std::string_view name) override { return inner_->Exists(name); }
  int LockExclusive(std::string_view name, std::unique_ptr<platform::Lock>& out) override {
    return inner_->LockExclusive(name, out);
  }
  int CurrentDrive() override { return inner_->CurrentDrive(); }
  int SelectDrive(int drive) override { return inner_->SelectDrive(drive); }
  int CurrentDirectory(int drive, std::string& out) override {
    return inner_->CurrentDirectory(drive, out);
  }
  int ChangeDirectory(std::string_view path) override { return inner_->ChangeDirectory(path); }
  std::string CurrentHostDirectory() override { return inner_->CurrentHostDirectory(); }

  // Counts a write to a watched file; true for the one that fails.
  bool FailThisWrite() { return --writesLeft_ == 0; }

 private:
  int Wrap(std::string_view name, int rc, std::unique_ptr<platform::File>& out);

  std::unique_ptr<platform::Files> inner_;
  std::string nameEnd_;
  int writesLeft_;
};

}  // namespace inkpost::testing
