// A Files wrapper that counts every file step (each call that can fail,
// including reads and writes of the files it opened) and, at one chosen
// step, fails it with a DOS error or throws SimulatedCrash out of it, as a
// power cut there would stop the program.
#pragma once

#include <memory>

#include "platform/files.h"

namespace inkpost::testing {

struct SimulatedCrash {};

class FaultyFiles : public platform::Files {
 public:
  enum class Mode { kFail, kCrash };
  explicit FaultyFiles(std::unique_ptr<platform::Files> inner) : inner_(std::move(inner)) {}

  // Step k (from 1) of what follows fails; 0 turns faults off. Resets the count.
  void FaultAt(int step, Mode mode) {
    faultAt_ = step;
    mode_ = mode;
    steps_ = 0;
  }
  int steps() const { return steps_; }
  bool faulted() const { return faultAt_ > 0 && steps_ >= faultAt_; }
  // Counts a step; true when it is the one that fails.
  bool Step();

  int Open(std::string_view name, platform::Access access, platform::Share share,
           std::unique_ptr<platform::File>& out) override;
  int Create(std::string_view name, std::unique_ptr<platform::File>& out) override;
  int Delete(std::string_view name) override;
  int Rename(std::string_view oldName, std::string_view newName) override;
  int Replace(std::string_view oldName, std::string_view newName) override;
  int GetStamp(std::string_view name, platform::FileStamp& out) override;
  int SetStamp(std::string_view name, platform::FileStamp stamp) override;
  bool Exists(std::string_view name) override { return inner_->Exists(name); }
  int LockExclusive(std::string_view name, std::unique_ptr<platform::Lock>& out) override;
  int CurrentDrive() override { return inner_->CurrentDrive(); }
  int SelectDrive(int drive) override { return inner_->SelectDrive(drive); }
  int CurrentDirectory(int drive, std::string& out) override {
    return inner_->CurrentDirectory(drive, out);
  }
  int ChangeDirectory(std::string_view path) override { return inner_->ChangeDirectory(path); }
  std::string CurrentHostDirectory() override { return inner_->CurrentHostDirectory(); }

 private:
  int Wrap(int rc, std::unique_ptr<platform::File>& out);

  std::unique_ptr<platform::Files> inner_;
  int faultAt_ = 0;
  Mode mode_ = Mode::kFail;
  int steps_ = 0;
};

}  // namespace inkpost::testing
