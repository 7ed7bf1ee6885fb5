// A local demo board: DOOR.CNF, the files of a local DOOR.SYS-family call
// (KOVBBS.CNF, DOOR.SYS with COM0:) and a QUARV.CNF with a few conferences
// and their directories, all in one directory.
#pragma once

#include <string>

#include "setup/outcome.h"

namespace inkpost::setup {

struct DemoOptions {
  bool graphics = true;
  int minutes = 60;
  std::string port = "COM0:";  // COM1: for a caller on the first serial port
  bool force = false;          // make it even over a board that is there
  // A few messages dated today in each conference, and their bulletins built;
  // inkpost-setup demo makes them unless --no-news.
  bool news = false;
};

// The DOS name of a host path on drive C (which is "/" unless set otherwise).
std::string DosPathOf(const std::string& hostPath);

// Refused, with nothing written, where the directory holds a board already
// (one of the files the demo would write), unless forced.
Outcome MakeDemoBoard(const std::string& directory, const DemoOptions& options);

}  // namespace inkpost::setup
