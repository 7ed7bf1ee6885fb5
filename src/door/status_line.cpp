// The sysop's status rows 24 and 25, black on light grey, in three views.
// A value wider than its room (a node number over 2 digits, a speed over 5,
// a name over 30 characters, a city over 29, a password over 12) is cut to
// the room, keeping its first characters; a row is cut at column 80.
#include "door/status_line.h"

#include <array>
#include <string>

#include "common/text.h"
#include "door/screen_layout.h"
#include "door/timekeeping.h"

namespace inkpost::door {

namespace {

constexpr std::uint8_t kStatusAttribute = 0x70;
using terminal::kFirstStatusRow;
using terminal::kSecondStatusRow;
using terminal::kWindowLastRow;
constexpr int kLastColumn = platform::Video::kColumns - 1;
constexpr int kClockColumn = 74;  // 0-based: column 75

constexpr std::size_t kNodeRoom = 2, kSpeedRoom = 5, kNameRoom = 30, kGapRoom = 26, kTimeRoom = 5,
                      kCityRoom = 29, kPasswordRoom = 12;

std::string RightAligned(std::string text, std::size_t room) {
  if (text.size() >= room) return text.substr(0, room);
  return std::string(room - text.size(), ' ') + text;
}

struct Rows {
  std::string first;
  std::string second;
};

Rows NormalView(Session& s, const std::string& clock) {
  const DoorState& d = s.door;
  const std::string speed =
      d.localMode ? std::string("Local") : RightAligned(std::to_string(d.callerBaud), kSpeedRoom);
  Rows rows;
  rows.first = RightAligned(std::to_string(d.nodeNumber), kNodeRoom) + " (" + speed + ") " +
               common::FixedField(d.fullName, kNameRoom) + std::string(kGapRoom, ' ') +
               common::FixedField(d.startTimeText, kTimeRoom) + "  " + clock;
  rows.second = " " + d.lastCallDate + "  TO =" + common::DecimalText(d.timesOn) +
                "    Level =" + common::DecimalText(d.securityLevel) +
                "    U =" + common::DecimalText(d.uploads) +
                "    D =" + common::DecimalText(d.downloads) + "      [End]=Keys";
  return rows;
}

Rows KeyHelpView(Session&, const std::string&) {
  return {"            [F5] = Dos Shell        [F8] = Twit            [F10] = Chat",
          "          [Home] = User Info      [CF10] = Answer Page      [\x18\x19] = Time"};
}

Rows CallerView(Session& s, const std::string&) {
  const DoorState& d = s.door;
  const std::string mask(std::min(d.password.size(), kPasswordRoom), '*');
  return {" " + common::FixedField(d.city, kCityRoom) + "   Home : " + d.homePhone +
              "   Bus : " + d.businessPhone,
          " Pwrd : " + common::FixedField(mask, kPasswordRoom) + "     Subscription : " +
              d.expirationDate + "       Page :" + common::DecimalText(d.pageLength)};
}

struct View {
  int mode;
  Rows (*draw)(Session&, const std::string&);
};

constexpr std::array<View, 3> kViews = {{{terminal::status_view::kNormal, NormalView},
                                         {terminal::status_view::kKeys, KeyHelpView},
                                         {terminal::status_view::kCaller, CallerView}}};

void WriteRow(Session& s, int row, const std::string& text) {
  platform::Video& video = s.machine.video();
  video.SetCursor(row, 0);
  StatusWrite(s, std::string_view(text).substr(0, platform::Video::kColumns));
}

// The status rows lie outside the text window: open it, draw, close it again
// and give the cursor back where it was.
class StatusArea {
 public:
  explicit StatusArea(Session& s)
      : video_(s.machine.video()), row_(video_.cursorRow()), col_(video_.cursorCol()) {
    video_.SetWindow(0, kSecondStatusRow);
    video_.ShowCursor(false);
  }
  ~StatusArea() {
    video_.SetWindow(0, kWindowLastRow);
    video_.SetCursor(row_, col_);
    video_.ShowCursor(true);
  }

 private:
  platform::Video& video_;
  int row_;
  int col_;
};

// As "%02d" does for -99 to 99, without snprintf: start-up would call it for this alone.

}  // namespace

void DrawStatusLine(Session& s, int mode) {
  const std::string clock = TimeOfDayText(s);
  StatusArea area(s);
  s.machine.video().ScrollUp(kFirstStatusRow, 0, kSecondStatusRow, kLastColumn, 0,
                             kStatusAttribute);
  Rows rows;
  for (const View& v : kViews) {
    if (v.mode == mode) rows = v.draw(s, clock);
  }
  WriteRow(s, kFirstStatusRow, rows.first);
  WriteRow(s, kSecondStatusRow, rows.second);
  s.door.statusNormal = mode == terminal::status_view::kNormal;
}

void TickStatusClock(Session& s) {
  DoorState& d = s.door;
  const std::int32_t now = MonotonicSeconds(s);
  if (!d.statusClockStarted) {
    d.statusClockStarted = true;
    d.statusClockTime = now;
    return;
  }
  if (!d.statusNormal || SecondsBetween(now, d.statusClockTime) < kStatusClockRefreshSeconds)
    return;
  d.statusClockTime = now;
  const std::string clock = TimeOfDayText(s);
  StatusArea area(s);
  s.machine.video().SetCursor(kFirstStatusRow, kClockColumn);
  StatusWrite(s, clock);
}

std::string TimeOfDayText(Session& s) {
  const platform::DateTime t = s.machine.clock().Now();
  return common::TwoDigits(t.hour) + ":" + common::TwoDigits(t.minute);
}

void StatusWrite(Session& s, std::string_view text) {
  platform::Video& video = s.machine.video();
  for (char c : text) {
    video.WriteCharKeepAttribute(static_cast<std::uint8_t>(c));
    video.SetCursor(video.cursorRow(), video.cursorCol() + 1);
  }
}

}  // namespace inkpost::door
