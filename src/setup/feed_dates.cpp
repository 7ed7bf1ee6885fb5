#include "setup/feed_dates.h"

#include <array>
#include <cctype>
#include <string>

namespace inkpost::setup {

namespace {

// Days from 1970-01-01 to the date, in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool Valid(int year, int month, int day, int hour, int minute, int second) {
  return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 60;
}

std::int64_t Seconds(int year, int month, int day, int hour, int minute, int second) {
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// Reads digits digits at pos into value.
bool Digits(std::string_view t, std::size_t& pos, int digits, int& value) {
  if (pos + static_cast<std::size_t>(digits) > t.size()) return false;
  value = 0;
  for (int i = 0; i < digits; ++i, ++pos) {
    if (!std::isdigit(static_cast<unsigned char>(t[pos]))) return false;
    value = value * 10 + (t[pos] - '0');
  }
  return true;
}

bool Expect(std::string_view t, std::size_t& pos, char c) {
  if (pos >= t.size() || t[pos] != c) return false;
  ++pos;
  return true;
}

std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return t;
}

}  // namespace

std::optional<std::int64_t> Rfc3339Seconds(std::string_view text) {
  const std::string_view t = Trimmed(text);
  std::size_t pos = 0;
  int year, month, day, hour, minute, second;
  if (!Digits(t, pos, 4, year) || !Expect(t, pos, '-') || !Digits(t, pos, 2, month) ||
      !Expect(t, pos, '-') || !Digits(t, pos, 2, day))
    return std::nullopt;
  if (pos >= t.size() || (t[pos] != 'T' && t[pos] != 't' && t[pos] != ' ')) return std::nullopt;
  ++pos;
  if (!Digits(t, pos, 2, hour) || !Expect(t, pos, ':') || !Digits(t, pos, 2, minute) ||
      !Expect(t, pos, ':') || !Digits(t, pos, 2, second))
    return std::nullopt;
  if (pos < t.size() && t[pos] == '.') {
    ++pos;
    while (pos < t.size() && std::isdigit(static_cast<unsigned char>(t[pos]))) ++pos;
  }
  if (!Valid(year, month, day, hour, minute, second) || pos >= t.size()) return std::nullopt;
  int offset = 0;
  if (t[pos] == 'Z' || t[pos] == 'z') {
    ++pos;
  } else if (t[pos] == '+' || t[pos] == '-') {
    const int sign = t[pos++] == '-' ? -1 : 1;
    int hh, mm;
    if (!Digits(t, pos, 2, hh) || !Expect(t, pos, ':') || !Digits(t, pos, 2, mm) || hh > 23 ||
        mm > 59)
      return std::nullopt;
    offset = sign * (hh * 3600 + mm * 60);
  } else {
    return std::nullopt;
  }
  if (pos != t.size()) return std::nullopt;
  return Seconds(year, month, day, hour, minute, second) - offset;
}

std::optional<std::int64_t> Rfc822Seconds(std::string_view text) {
  std::string_view t = Trimmed(text);
  // The day's name is optional and says nothing the date does not.
  if (const std::size_t comma = t.find(','); comma != std::string_view::npos)
    t = Trimmed(t.substr(comma + 1));
  std::size_t pos = 0;
  int day = 0;
  if (!Digits(t, pos, 1, day)) return std::nullopt;
  if (pos < t.size() && std::isdigit(static_cast<unsigned char>(t[pos])))
    day = day * 10 + (t[pos++] - '0');
  static constexpr std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                          "jul", "aug", "sep", "oct", "nov", "dec"};
  if (!Expect(t, pos, ' ') || pos + 3 > t.size()) return std::nullopt;
  std::string name;
  for (std::size_t i = 0; i < 3; ++i)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(t[pos + i])));
  pos += 3;
  int month = 0;
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (name == kMonths[i]) month = static_cast<int>(i) + 1;
  if (month == 0 || !Expect(t, pos, ' ')) return std::nullopt;
  int year = 0;
  const std::size_t yearAt = pos;
  while (pos < t.size() && std::isdigit(static_cast<unsigned char>(t[pos])))
    year = year * 10 + (t[pos++] - '0');
  if (pos - yearAt == 2)
    year += year < 50 ? 2000 : 1900;  // the old two-digit years
  else if (pos - yearAt != 4)
    return std::nullopt;
  int hour, minute, second = 0;
  if (!Expect(t, pos, ' ') || !Digits(t, pos, 2, hour) || !Expect(t, pos, ':') ||
      !Digits(t, pos, 2, minute))
    return std::nullopt;
  if (pos < t.size() && t[pos] == ':' && !(++pos, Digits(t, pos, 2, second))) return std::nullopt;
  if (!Valid(year, month, day, hour, minute, second)) return std::nullopt;
  const std::string_view zone = Trimmed(t.substr(pos));
  int offset = 0;
  if (!zone.empty() && (zone[0] == '+' || zone[0] == '-')) {
    std::size_t z = 1;
    int hh, mm;
    if (!Digits(zone, z, 2, hh) || !Digits(zone, z, 2, mm) || z != zone.size() || mm > 59)
      return std::nullopt;
    offset = (zone[0] == '-' ? -1 : 1) * (hh * 3600 + mm * 60);
  } else {
    struct Named {
      const char* name;
      int hours;
    };
    static constexpr std::array<Named, 12> kZones = {{{"GMT", 0},
                                                      {"UT", 0},
                                                      {"UTC", 0},
                                                      {"Z", 0},
                                                      {"EST", -5},
                                                      {"EDT", -4},
                                                      {"CST", -6},
                                                      {"CDT", -5},
                                                      {"MST", -7},
                                                      {"MDT", -6},
                                                      {"PST", -8},
                                                      {"PDT", -7}}};
    bool known = zone.empty();
    for (const Named& n : kZones)
      if (zone == n.name) {
        offset = n.hours * 3600;
        known = true;
      }
    if (!known) return std::nullopt;
  }
  return Seconds(year, month, day, hour, minute, second) - offset;
}

}  // namespace inkpost::setup
