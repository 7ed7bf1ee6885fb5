// A conference for the bulletin builder tests: QUARV.CNF with the board
// record, the conference's directory, and a message file made by hand, with
// the texts that the messages must show worked out alongside.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/dos_files.h"
#include "records/conference_record.h"
#include "support/door_session_fixture.h"
#include "support/hand_bytes.h"

namespace inkpost::testing {

inline constexpr char kEsc = '\x1b';
inline constexpr const char* kCrLf = "\r\n";
inline constexpr const char* kBbsName = "Harbour Lights BBS";  // padded to 30 in the record

std::string Rep(int count, char c);
// Lines joined, each followed by CR LF.
std::string Lines(const std::vector<std::string>& lines);

// A message of the file, laid out byte by byte, and what the builder must make of it.
struct HandMadeMessage {
  std::string bytes;     // header and stored text
  std::string dateText;  // mm/dd/yy
  std::string timeText;  // hh:mmam
  std::string longDate;  // "March 05, 1991"
  std::int16_t number;
  std::string headline;            // the 30-byte field
  std::vector<std::string> lines;  // the 60-character lines the bulletins show
};

HandMadeMessage MakeMessage(int year, int month, int day, int hour, int minute, int second,
                            std::int16_t number, const std::string& headline,
                            const std::string& storedText);

// The three messages of the fixture: one without text, one with a blank
// line stored as byte 255 between two lines, one of 101 stored lines.
std::vector<HandMadeMessage> ThreeMessages();

class BuilderTest : public DoorSessionTest {
 protected:
  BuilderTest();

  void WriteMessages(const std::vector<HandMadeMessage>& messages);
  void WriteMessageFile(const std::string& bytes);
  // A file of the conference directory as it is on the disk.
  std::string Output(const std::string& name) const;
  bool OutputExists(const std::string& name) const;
  void Rebuild();
  // Real DOS files on the test directory as drive C, for doubles that wrap them.
  std::unique_ptr<platform::DosFiles> Disk() const;

  records::ConferenceRecord conference;
};

}  // namespace inkpost::testing
