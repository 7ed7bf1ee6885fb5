// The command interpreter of the DOS shell key: the sysop's shell, run
// interactively on the sysop's terminal in the terminal's own settings,
// waited for, then raw mode again and the screen painted anew. Without a
// sysop terminal there is nobody to use a shell: it returns at once.
#pragma once

#include <functional>
#include <string>

#include "platform/devices.h"
#include "platform/linux/raw_terminal.h"

namespace inkpost::platform {

class LinuxShell : public CommandInterpreter {
 public:
  // terminal: the sysop's terminal, or null. afterwards: runs when the shell
  // has ended (the screen must be painted anew). refuse: asked just before
  // each run; true when the terminal is the caller's line, and nothing runs.
  LinuxShell(RawTerminal* terminal, std::string program, std::function<void()> afterwards,
             std::function<bool()> refuse = {})
      : terminal_(terminal),
        program_(std::move(program)),
        afterwards_(std::move(afterwards)),
        refuse_(std::move(refuse)) {}

  // The shell's exit status; -1 when it could not be run, kRefused when refuse said so.
  int RunInteractive(const std::string& hostDirectory) override;
  void SetTerminal(RawTerminal* terminal) { terminal_ = terminal; }

 private:
  RawTerminal* terminal_;
  std::string program_;
  std::function<void()> afterwards_;
  std::function<bool()> refuse_;
};

}  // namespace inkpost::platform
