// A Files wrapper that counts every file step (each call that can fail,
// including reads and writes of the files it opened) and, at one chosen
// step, fails it with a DOS error or throws SimulatedCrash out of it, as a
// power cut there would stop the program.
#pragma once

#include <memory>

#include "platform/files.h"
#include "support/forwarding_files.h"

namespace inkpost::testing {

struct SimulatedCrash {};

class FaultyFiles : public ForwardingFiles {
 public:
  enum class Mode { kFail, kCrash };
  explicit FaultyFiles(std::unique_ptr<platform::Files> inner)
      : ForwardingFiles(std::move(inner)) {}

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

  platform::DosError Open(std::string_view name, platform::Access access, platform::Share share,
                          std::unique_ptr<platform::File>& out) override;
  platform::DosError Create(std::string_view name, std::unique_ptr<platform::File>& out) override;
  platform::DosError Delete(std::string_view name) override;
  platform::DosError Rename(std::string_view oldName, std::string_view newName) override;
  platform::DosError Replace(std::string_view oldName, std::string_view newName) override;
  platform::DosError GetStamp(std::string_view name, platform::FileStamp& out) override;
  platform::DosError SetStamp(std::string_view name, platform::FileStamp stamp) override;
  platform::DosError LockExclusive(std::string_view name,
                                   std::unique_ptr<platform::Lock>& out) override;
  platform::DosError TryLockExclusive(std::string_view name,
                                      std::unique_ptr<platform::Lock>& out) override;

 private:
  platform::DosError Wrap(platform::DosError rc, std::unique_ptr<platform::File>& out);

  int faultAt_ = 0;
  Mode mode_ = Mode::kFail;
  int steps_ = 0;
};

}  // namespace inkpost::testing
