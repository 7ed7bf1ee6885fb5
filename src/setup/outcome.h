// What a set-up command ends with: its exit status, and the line that says why.
#pragma once

#include <string>
#include <vector>

namespace inkpost::setup {

// The exit statuses of inkpost-setup; the manual page lists them.
enum class Status {
  kDone = 0,
  kFailed = 1,    // a file could not be read or written
  kRefused = 2,   // the command line or a value was refused; nothing was written
  kFindings = 3,  // check: the board has something the door cannot use
  kReplaced = 4,  // news add: done, with characters that code page 437 lacks stored as '?'
};

struct Outcome {
  Status status = Status::kDone;
  std::string message;                // empty when done
  std::vector<std::string> warnings;  // said, but do not stop the command
  // What the command did: one line on standard output, none with -q. Its
  // bytes are shown as the sysop's terminal takes them, control bytes as ?.
  // A command that writes its lines to the stream it is given (news add,
  // delete, rebuild) gets a stream that -q silences instead; text from a
  // board file goes through Shown (user_text.h) on the way.
  std::string done{};

  bool ok() const { return status == Status::kDone; }
};

inline Outcome Done() { return {}; }
// Done, saying what was done: "conference 0 (Main Board) set: --style".
inline Outcome Done(std::string line) { return {Status::kDone, {}, {}, std::move(line)}; }
inline Outcome Failed(std::string message) { return {Status::kFailed, std::move(message), {}}; }
inline Outcome Refused(std::string message) { return {Status::kRefused, std::move(message), {}}; }

}  // namespace inkpost::setup
