#include "door/call_log.h"

#include <string>

#include "common/text.h"
#include "platform/cp437.h"

namespace inkpost::door {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

// Names and headlines come from outside, in code page 437: the log is UTF-8
// text for grep and a pager, and no byte of theirs may end the line.
void AppendAsText(std::string& line, std::string_view event) {
  for (char c : event) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte == kDelete) {
      line += '?';
    } else {
      platform::AppendUtf8(line, platform::Cp437ToUnicode(byte));
    }
  }
}

}  // namespace

void LogEvent(Session& s, std::string_view event) {
  const platform::DateTime t = s.machine.clock().Now();
  std::string line = std::to_string(t.year) + '-' + common::TwoDigits(t.month) + '-' +
                     common::TwoDigits(t.day) + ' ' + common::TwoDigits(t.hour) + ':' +
                     common::TwoDigits(t.minute) + ':' + common::TwoDigits(t.second) + " node " +
                     std::to_string(s.door.nodeNumber) + ' ';
  AppendAsText(line, event);
  s.machine.journal().Append(line);
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace inkpost::door
