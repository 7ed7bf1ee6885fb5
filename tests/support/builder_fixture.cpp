/*
 * Builds what the bulletin builder tests start from: a session, a board file, a conference record
 * and message files with known contents. MakeMessage packs a message into its stored bytes and
 * works out separately the texts a bulletin should show for it, so that the builder is not checked
 * against its own code. A test writes messages into the NEWS directory, may change the conference
 * member, calls Rebuild and reads the results back with Output. The conference record is handed
 * over in memory; in the file on disk only the board's record is filled in.
 */
#include "support/builder_fixture.h"

#include <filesystem>

#include "builder/rebuild.h"
#include "door/timekeeping.h"

namespace inkpost::testing {

namespace {

constexpr const char* kDir = "NEWS";
constexpr int kRecordSize = 161;
// Counted from 1, so its offset is 161 * 100 = 16100 and the uses subtract one.
constexpr int kBoardRecord = 101;

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

// Works for 0 to 99 only: 5 gives "05", but 100 would give ':' as its first character.
std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

std::string Rep(int count, char c) { return std::string(count, c); }

std::string Lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + kCrLf;
  return joined;
}

HandMadeMessage MakeMessage(int year, int month, int day, int hour, int minute, int second,
                            std::int16_t number, const std::string& headline,
                            const std::string& storedText) {
  HandMadeMessage m;
  // Day and month are stored from zero and the year from 1900, unlike a DOS file date. March 5,
  // 1991 is 91 << 9 | 2 << 5 | 4 = 0xB644. Seven bits are left for the year, so 2027 is the last
  // that fits.
  const auto date = static_cast<std::uint16_t>((year - 1900) << 9 | (month - 1) << 5 | (day - 1));
  // Seconds are stored halved and an odd one is lost: 13:05:22 gives 13 << 11 | 5 << 5 | 11 =
  // 0x68AB.
  const auto time = static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
  m.bytes = HandMessage(date, time, number, headline, storedText);
  m.dateText = TwoDigits(month) + "/" + TwoDigits(day) + "/" + TwoDigits(year % 100);
  // Hours 0 and 12 both show as 12: 00:30 becomes "12:30am" and 13:05 becomes "01:05pm".
  const int twelve = hour % 12 == 0 ? 12 : hour % 12;
  m.timeText = TwoDigits(twelve) + ":" + TwoDigits(minute) + (hour >= 12 ? "pm" : "am");
  m.longDate = std::string(kMonths[month - 1]) + " " + TwoDigits(day) + ", " + std::to_string(year);
  m.number = number;
  m.headline = Pad(headline, 30);
  return m;
}

std::vector<HandMadeMessage> ThreeMessages() {
  std::vector<HandMadeMessage> messages;
  messages.push_back(MakeMessage(1991, 3, 5, 13, 5, 22, 12, "Board moves", ""));

  HandMadeMessage gap =
      MakeMessage(1994, 11, 30, 9, 41, 58, 7, "Two lines and a gap",
                  Pad("First line of text.", 60) + "\xFF" + Pad("Third line, after the gap.", 60));
  // The stored text is 60 + 1 + 60 bytes; the single byte 0xFF must come out as a full line of 60
  // blanks.
  gap.lines = {Pad("First line of text.", 60), Rep(60, ' '), Pad("Third line, after the gap.", 60)};
  messages.push_back(gap);

  std::string stored;
  std::vector<std::string> lines;
  for (int k = 1; k <= 101; ++k) {
    const std::string text = k % 10 == 0
                                 ? std::string(60, ' ')
                                 : Pad("Line " + std::to_string(k) + " of the long one", 60);
    stored += k % 10 == 0 ? std::string("\xFF") : text;
    if (k <= 99) lines.push_back(text);
  }
  HandMadeMessage longOne =
      MakeMessage(2001, 1, 5, 0, 30, 10, -3, "Thirty characters of headline", stored);
  longOne.lines = lines;
  messages.push_back(longOne);
  return messages;
}

BuilderTest::BuilderTest() {
  // A call with time to spare, so the key prompt after a failure waits for its key.
  s.door.timeLimit = 60;
  // The start is taken from the session's own clock, so the full limit remains when the test
  // begins.
  s.door.callStart = door::MonotonicSeconds(s);
  s.door.localMode = true;
  std::string cnf(kRecordSize * kBoardRecord, ' ');
  cnf.replace(kRecordSize * (kBoardRecord - 1), 30, Pad(kBbsName, 30));
  dir.Write("quarv.cnf", cnf);
  std::filesystem::create_directories(dir.File(kDir));

  // Texts are padded to their field widths, as they would be in a stored record.
  conference.conferenceName = Pad("Harbour News", 25);
  conference.conferenceDir = Pad("C:\\NEWS", 44);
  conference.ansiBulletinFile = Pad("NEWS.ANS", 12);
  conference.ansiNoticeFile = Pad("FLASH.ANS", 12);
  conference.asciiBulletinFile = Pad("NEWS.ASC", 12);
  conference.asciiNoticeFile = Pad("FLASH.TXT", 12);
  conference.noticeWidth = 60;
  conference.sysopName = Pad("Ada Marsh", 20);
  conference.nextMessageNumber = 13;
  conference.messageCount = 2;
  conference.outputStyle = 1;
  conference.colorBbsName = 31;     // bright white on blue
  conference.colorHeader = 14;      // yellow on black
  conference.colorHeadline = 0x8C;  // blinking bright red on black
  conference.colorBorder = 3;       // cyan on black
  conference.colorLine1 = 0x9A;     // blinking bright green on blue
  conference.colorLine2 = 0x85;     // blinking magenta on black
  conference.trailerChar = 12;
}

void BuilderTest::WriteMessages(const std::vector<HandMadeMessage>& messages) {
  std::string bytes;
  for (const HandMadeMessage& m : messages) bytes += m.bytes;
  WriteMessageFile(bytes);
}

void BuilderTest::WriteMessageFile(const std::string& bytes) {
  dir.Write(std::string(kDir) + "/QUARV.WP", bytes);
}

std::string BuilderTest::Output(const std::string& name) const {
  return dir.Read(std::string(kDir) + "/" + name);
}

std::unique_ptr<platform::DosFiles> BuilderTest::Disk() const {
  auto disk = std::make_unique<platform::DosFiles>();
  // Drives count from 0 for A, so 2 is C, and "C:\NEWS" leads to the NEWS directory made in the
  // constructor.
  disk->SetDriveRoot(2, dir.path());
  disk->SetHostCurrentDirectory(dir.path());
  disk->SelectDrive(2);
  return disk;
}

bool BuilderTest::OutputExists(const std::string& name) const {
  return dir.Exists(std::string(kDir) + "/" + name);
}

// Passes the member as it stands, so changes to its fields must come before this call.
void BuilderTest::Rebuild() { builder::RebuildBulletins(s, conference); }

}  // namespace inkpost::testing
