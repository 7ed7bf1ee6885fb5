#include "setup/headless_machine.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/linux/platform_settings.h"
#include "setup/board_files.h"

namespace inkpost::setup {

// The door opens its log relative to the directory it starts in: the board.
std::string CallLogPath(const std::string& boardDirectory) {
  const std::string path =
      platform::ReadPlatformSettings([](const char* name) { return std::getenv(name); }).log;
  if (path.empty() || path == platform::LogFile::kNone || path.front() == '/') return path;
  return boardDirectory + "/" + path;
}

HeadlessMachine::HeadlessMachine(const std::string& boardDirectory)
    : files_(BoardFiles(boardDirectory)), log_(CallLogPath(boardDirectory)) {}

void HeadlessMachine::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace inkpost::setup
