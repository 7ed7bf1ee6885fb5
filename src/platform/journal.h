// Where the door's call log goes: one line per event, each handed over whole
// so that lines of nodes writing at once never mix.
#pragma once

#include <string>
#include <string_view>

namespace inkpost::platform {

class Journal {
 public:
  virtual ~Journal() = default;
  // line carries no line end; the journal adds it.
  virtual void Append(std::string_view line) = 0;
  // The host file the lines go to, so that nothing of the door's is ever
  // written over it; empty when there is none.
  virtual std::string HostFile() const { return {}; }
};

class NullJournal : public Journal {
 public:
  void Append(std::string_view) override {}
};

}  // namespace inkpost::platform
