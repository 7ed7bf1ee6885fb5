// inkpost: the door. The BBS starts it for one caller, in the board directory
// or with --board naming it; it returns the exit status of how the call ended.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/program.h"
#include "door/call_log.h"
#include "door/command_line.h"
#include "door/door_exit.h"
#include "door/session.h"
#include "door/timekeeping.h"
#include "platform/linux/linux_machine.h"
#include "platform/linux/standard_error.h"

namespace {

// Through stdio, not iostream: a program that includes <iostream> sets up
// the C++ streams and their locale at start, which the door never uses.
void Print(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// A start-up failure before the call's machine is made: said on standard
// error and, when the settings name the caller's line, to the caller, who
// would otherwise meet a blank screen. The sysop's screen is left alone.
// When standard error is the caller's line, the call log has it instead.
int CannotStart(inkpost::platform::PlatformSettings settings, const std::string& why) {
  using namespace inkpost;
  const bool errorIsTheLine = platform::StandardErrorIsTheLine(settings);
  if (!errorIsTheLine) {
    Print(stderr, "inkpost: " + why + "\n");
    std::fflush(stderr);
  }
  settings.console = platform::PlatformSettings::kNone;
  platform::LinuxMachine machine(settings);
  door::Session session(machine);
  if (errorIsTheLine) door::LogEvent(session, "call end: " + why + ", status 1");
  door::TellCallerCannotStart(session);
  return door::exit_status::kStartupFailed;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace inkpost;
  std::string commandLine;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
    args.emplace_back(argv[i]);
  }
  door::CommandLineSettings options = door::ReadCommandLine(args);
  if (options.help) {
    Print(stdout, door::kCommandLineHelp);
    return 0;
  }
  if (options.version) {
    Print(stdout, std::string("inkpost ") + INKPOST_VERSION + "\n");
    return 0;
  }
  if (!options.editLevel && options.error.empty()) {
    if (const char* level = std::getenv(door::kEditLevelVariable)) {
      options.editLevel = door::ReadEditLevel(level);
      // Refused rather than read as "everyone": the sysop meant to restrict.
      if (!options.editLevel)
        options.error = std::string(door::kEditLevelVariable) + " is \"" + level +
                        "\": a whole number from 0 to 32767 is needed";
    }
  }
  if (!options.error.empty()) {
    platform::PlatformSettings settings = platform::ReadPlatformSettings(std::getenv);
    platform::ApplyOptions(settings, {options.line, options.console, options.log, options.webDir});
    if (platform::StandardErrorIsTheLine(settings)) return CannotStart(settings, options.error);
    Print(stderr, "inkpost: " + options.error + "\n");
    return door::exit_status::kStartupFailed;
  }
  // Paths on the command line are the BBS's, from where it started the door.
  std::error_code error;
  const auto fromStart = [&](const std::string& path) {
    return std::filesystem::absolute(path, error).lexically_normal().string();
  };
  std::string log = options.log;
  if (!log.empty() && log != platform::PlatformSettings::kNone) log = fromStart(log);
  const std::string webDir = options.webDir.empty() ? "" : fromStart(options.webDir);
  std::optional<std::string> dropDir =
      options.dropDir ? std::optional(fromStart(*options.dropDir)) : std::nullopt;
  std::optional<std::string> dropFile = options.dropFile;
  if (dropFile && dropFile->find('/') != std::string::npos) {
    dropFile = fromStart(*dropFile);
    // A drop file named by its path names its directory too.
    if (!dropDir) dropDir = std::filesystem::path(*dropFile).parent_path().string();
  }
  platform::PlatformSettings settings = platform::ReadPlatformSettings(std::getenv);
  platform::ApplyOptions(settings, {options.line, options.console, log, webDir, options.webUrl});
  // The board, not the BBS's working directory, holds the door's files.
  if (options.board) {
    std::filesystem::current_path(*options.board, error);
    if (error) return CannotStart(settings, "--board " + *options.board + ": " + error.message());
  }
  std::string offDrive;
  const auto onDrive = [&](std::optional<std::string>& path, const char* option) {
    if (!path) return true;
    const std::optional<std::string> dos = platform::DosNameOfHostPath(settings, *path);
    if (!dos) {
      offDrive = std::string(option) + " " + *path +
                 " is on no DOS drive (see INKPOST_DRIVE_A ... INKPOST_DRIVE_Z)";
      return false;
    }
    path = dos;
    return true;
  };
  if (!onDrive(dropDir, "--drop-dir") ||
      (dropFile && dropFile->find('/') != std::string::npos && !onDrive(dropFile, "--drop-file")))
    return CannotStart(settings, offDrive);

  platform::LinuxMachine machine(settings);
  door::Session session(machine);
  session.commandLine = commandLine;
  session.dropFileDirOption = dropDir;
  session.nodeOption = options.node;
  session.dropFileOption = dropFile;
  session.sysopOption = options.sysop;
  session.bbsNameOption = options.bbsName;
  session.editLevel = options.editLevel;
  session.pageLengthOption = options.pageLength;
  session.timeLeftOption = options.timeLeft;
  session.menuIdleOption = options.menuIdle;
  // A signal ends the door at a wait for input, the way every ending goes.
  machine.SetSignalEndAction([&session](platform::LinuxMachine::SignalEnding ending) {
    door::EndOnSignal(session, ending == platform::LinuxMachine::SignalEnding::kCallerHungUp
                                   ? door::SignalCause::kCallerHungUp
                                   : door::SignalCause::kOther);
  });
  core::Program program(session);
  try {
    core::RunDoor(program);
  } catch (const door::DoorExit& exit) {
    machine.Flush();
    return exit.status;
  }
}
