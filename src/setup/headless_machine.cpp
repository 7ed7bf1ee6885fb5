#include "setup/headless_machine.h"

#include "setup/board_files.h"

namespace inkpost::setup {

HeadlessMachine::HeadlessMachine(const std::string& boardDirectory)
    : files_(BoardFiles(boardDirectory)) {}

}  // namespace inkpost::setup
