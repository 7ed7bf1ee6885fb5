// A door session on a fake machine for tests of the door and terminal
// layers: the caller's bytes and the local screen are both readable.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "door/door_exit.h"
#include "door/session.h"
#include "platform/fake/fake_machine.h"
#include "support/temp_dir.h"

namespace inkpost::testing {

class DoorSessionTest : public ::testing::Test {
 protected:
  DoorSessionTest() : machine(dir.path()), s(machine) {}

  // Runs code that must end the program, performing an ending it raises as
  // the call does; gives the exit status, -1 when it returned.
  template <typename F>
  int ExitStatus(F&& code) {
    return ExitStatus(s, code);
  }
  template <typename F>
  int ExitStatus(door::Session& session, F&& code) {
    try {
      door::RunCall(session, code);
    } catch (const door::DoorExit& e) {
      return e.status;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }

  // A remote call: the port open on the fake line.
  void ConnectCaller();
  // Bytes from the caller, moved into the port's receive buffer as the
  // machine does at its idle points.
  void CallerTypes(std::string_view bytes);
  // A row of the local screen (0-based) without its trailing blanks.
  std::string Row(int row);
  // All 25 rows, trailing blanks removed, joined by '\n'.
  std::string Screen();
  // Seconds of the fake clock since the machine was made.
  double ElapsedSeconds() const;
  std::string& sent() { return machine.line_.sent; }

  TempDir dir;
  platform::FakeMachine machine;
  door::Session s;

 private:
  long long startMillis_ = machine.clock_.elapsedMillis();
};

}  // namespace inkpost::testing
