// The small devices of the PC: clock, speaker, command interpreter.
#pragma once

#include <string>
#include <vector>

namespace inkpost::platform {

struct DateTime {
  int year = 1980;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Two clocks: local time for what is shown and stored, and elapsed time for
// every duration (time used, time left, idle, waits). Local time jumps with
// summer time, a time-zone change or an NTP step; elapsed time never does.
class Clock {
 public:
  virtual ~Clock() = default;
  // The system's local date and time of day.
  virtual DateTime Now() = 0;
  // How far the local time given is ahead of UTC, in seconds, by the time
  // zone's rules at that moment (summer time included).
  // A clock that knows no zone keeps UTC.
  virtual int UtcOffsetSeconds(const DateTime& /*local*/) { return 0; }
  // Milliseconds from an arbitrary start, never going back; only differences count.
  virtual long long ElapsedMilliseconds() = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Tone(int hertz, int milliseconds) = 0;
  // The console's own bell, as for a BEL written to it.
  virtual void Beep() = 0;
};

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // What RunInteractive gives when it ran nothing because the sysop's
  // screen would be the caller's line.
  static constexpr int kRefused = -2;
  // Runs the interactive command interpreter in a directory until the user leaves it.
  virtual int RunInteractive(const std::string& hostDirectory) = 0;
};

}  // namespace inkpost::platform
