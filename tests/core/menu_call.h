// A whole call on the fake machine for the main-menu tests: DOOR.CNF, a
// DOOR.SYS drop file and a QUARV.CNF laid out by hand, then RunDoor until
// the door ends.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/program.h"
#include "door/door_exit.h"
#include "platform/fake/fake_machine.h"
#include "support/temp_dir.h"

namespace inkpost::core {

inline const std::string ESC = "\x1b";
inline const std::string CRLF = "\r\n";
inline const std::string kRule(70, '-');

inline std::string Field(const std::string& text, std::size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

// A conference record laid out by hand: name, directory, sysop, style.
inline std::string Record(const std::string& name, const std::string& sysop, int style) {
  std::string r(161, ' ');
  r.replace(0, 25, Field(name, 25));
  r.replace(25, 44, Field("MAIN", 44));
  r.replace(121, 20, Field(sysop, 20));
  for (int offset : {117, 119, 141, 143, 147, 149, 151, 153, 155, 157, 159}) {
    r[offset] = 0;
    r[offset + 1] = 0;
  }
  r[145] = static_cast<char>(style);
  r[146] = 0;
  return r;
}

// Runs a call's door until it ends; gives its exit status.
inline int RunToExit(door::Session& s) {
  Program p(s);
  try {
    RunDoor(p);
  } catch (const door::DoorExit& e) {
    return e.status;
  }
  return -1;
}

struct Call {
  std::string port = "COM1:";
  std::string graphics = "GR";
  std::string pageBell = "Y";
  std::string conference0 = "Main Board";
  std::map<int, std::string> otherConferences{};  // number: name
};

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() : machine(dir.path()), s(machine) {}

  void WriteBoard(const Call& call) {
    dir.Write("DOOR.CNF", "." + CRLF + "Night Owl BBS" + CRLF + "0" + CRLF);
    std::string kovbbs(258, ' ');
    kovbbs.replace(0, 16, Field("Sysop", 16));
    kovbbs.replace(232, 26, Field(".", 26));
    dir.Write("KOVBBS.CNF", kovbbs);
    const std::vector<std::string> lines = {
        call.port,     "2400", "8",          "1",           "N",        "Y",           "Y",
        call.pageBell, "Y",    "Ann Caller", "Springfield", "555-0100", "555-0199",    "PW",
        "110",         "7",    "12/01/93",   "3600",        "60",       call.graphics, "23",
        "N",           "1",    "1",          "12/31/99",    "1",        "Z",           "0",
        "0",           "0",    "9999"};
    std::string doorSys;
    for (const auto& l : lines) doorSys += l + CRLF;
    dir.Write("DOOR.SYS", doorSys);
    std::string cnf;
    for (int n = 0; n < 100; ++n) {
      const auto other = call.otherConferences.find(n);
      if (n == 0)
        cnf += Record(call.conference0, "Night Desk", 2);
      else if (other != call.otherConferences.end())
        cnf += Record(other->second, "Night Desk", 2);
      else
        cnf += Record("", "", 0);
    }
    cnf += Field("Night Owl BBS", 161);
    dir.Write("QUARV.CNF", cnf);
  }

  // Runs the door until it ends; gives its exit status.
  int Run() { return RunToExit(s); }

  std::string sent() const { return machine.line_.sent; }

  testing::TempDir dir;
  platform::FakeMachine machine;
  door::Session s;
};

}  // namespace inkpost::core
