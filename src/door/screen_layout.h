// The local screen's rows, as Video counts them (from 0): the text window
// holds rows 1 to 23 of the screen, the sysop's status rows 24 and 25 lie
// below it; and the three views of the status rows, by DrawStatusLine's mode.
#pragma once

namespace inkpost::terminal {

inline constexpr int kWindowLastRow = 22;
inline constexpr int kFirstStatusRow = 23;
inline constexpr int kSecondStatusRow = 24;  // also the last row of the whole screen

namespace status_view {
inline constexpr int kNormal = 0;  // the caller, the speed, the time left, the clock
inline constexpr int kKeys = 2;    // the sysop's keys
inline constexpr int kCaller = 4;  // the caller's record
}  // namespace status_view

}  // namespace inkpost::terminal
