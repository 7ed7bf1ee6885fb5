// A Files wrapper whose disk fills up during one chosen write: the write to
// a file whose name ends in a given text stores half its bytes and reports
// a full disk; writes after it succeed again, as space freed by cutting the
// file back would let them.
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"
#include "support/forwarding_files.h"

namespace inkpost::testing {

class FullDiskFiles : public ForwardingFiles {
 public:
  // The nth write (from 1) to a file named ...nameEnd fails.
  FullDiskFiles(std::unique_ptr<platform::Files> inner, std::string nameEnd, int nth)
      : ForwardingFiles(std::move(inner)), nameEnd_(std::move(nameEnd)), writesLeft_(nth) {}

  platform::DosError Open(std::string_view name, platform::Access access, platform::Share share,
                          std::unique_ptr<platform::File>& out) override;
  platform::DosError Create(std::string_view name, std::unique_ptr<platform::File>& out) override;

  // Counts a write to a watched file; true for the one that fails.
  bool FailThisWrite() { return --writesLeft_ == 0; }

 private:
  platform::DosError Wrap(std::string_view name, platform::DosError rc,
                          std::unique_ptr<platform::File>& out);

  std::string nameEnd_;
  int writesLeft_;
};

}  // namespace inkpost::testing
