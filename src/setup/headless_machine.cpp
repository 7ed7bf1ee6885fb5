#include "setup/headless_machine.h"

#include <chrono>
#include <thread>

#include "setup/board_files.h"

namespace inkpost::setup {

HeadlessMachine::HeadlessMachine(const std::string& boardDirectory)
    : files_(BoardFiles(boardDirectory)) {}

void HeadlessMachine::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace inkpost::setup
