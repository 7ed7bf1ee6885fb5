// inkpost: the door. The BBS starts it in the directory of DOOR.CNF and
// QUARV.CNF; it returns the exit status of how the call ended.
#include <cstring>
#include <iostream>
#include <string>

#include "core/program.h"
#include "door/door_exit.h"
#include "door/session.h"
#include "platform/linux/linux_machine.h"
#include "terminal/work_files.h"

int main(int argc, char** argv) {
  using namespace inkpost;
  // Asked alone, so that no BBS command line can be taken for it.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "inkpost " << INKPOST_VERSION << "\n";
    return 0;
  }
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  platform::LinuxMachine machine;
  door::Session session(machine);
  session.commandLine = commandLine;
  // A signal ends the door at a wait for input: its working files go as at every ending.
  machine.SetSignalEndAction([&session] { terminal::DeleteWorkFiles(session); });
  core::Program program(session);
  try {
    core::RunDoor(program);
  } catch (const door::DoorExit& exit) {
    machine.Flush();
    return exit.status;
  }
}
