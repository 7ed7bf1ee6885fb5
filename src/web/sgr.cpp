#include "web/sgr.h"

namespace inkpost::web {

namespace {

constexpr int kLargestParameter = 9999;  // more digits change nothing that matters

void Select(Attributes& a, int code) {
  if (code == 0) {
    a = Attributes{};
  } else if (code == 1) {
    a.bright = true;
  } else if (code == 5) {
    a.blink = true;
  } else if (code == 7) {
    a.reverse = true;
  } else if (code == 22) {
    a.bright = false;
  } else if (code == 25) {
    a.blink = false;
  } else if (code == 27) {
    a.reverse = false;
  } else if (code >= 30 && code <= 37) {
    a.foreground = kPcColourOfAnsi[code - 30];
  } else if (code == 39) {
    a.foreground = Attributes{}.foreground;
  } else if (code >= 40 && code <= 47) {
    a.background = kPcColourOfAnsi[code - 40];
  } else if (code == 49) {
    a.background = Attributes{}.background;
  }
}

}  // namespace

bool IsScreenDefault(const Attributes& a) {
  return a.shownForeground() == 7 && a.shownBackground() == 0 && !a.blink;
}

void SelectGraphicRendition(Attributes& a, std::string_view parameters) {
  int value = 0;
  for (const char c : parameters) {
    if (c == ';') {
      Select(a, value);
      value = 0;
    } else if (value <= kLargestParameter) {
      value = value * 10 + (c - '0');
    }
  }
  Select(a, value);
}

int CsiParameter(std::string_view parameters, int index, int given) {
  int value = -1;
  for (const char c : parameters) {
    if (c == ';') {
      if (index-- == 0) break;
      value = -1;
    } else if (c >= '0' && c <= '9' && index == 0) {
      value = value < 0 ? c - '0' : value > kLargestParameter ? value : value * 10 + (c - '0');
    }
  }
  if (index > 0) return given;
  return value < 0 ? given : value > kLargestParameter ? kLargestParameter : value;
}

bool IsSgrParameters(std::string_view p) {
  for (const char c : p)
    if (c != ';' && (c < '0' || c > '9')) return false;
  return true;
}

bool ReadCsi(std::string_view ansi, std::size_t& i, CsiSequence& out) {
  ++i;
  if (i >= ansi.size()) return false;
  if (ansi[i] != '[') {
    if (static_cast<unsigned char>(ansi[i]) >= 0x20) ++i;
    return false;
  }
  const std::size_t start = ++i;
  while (i < ansi.size() && IsParameterByte(static_cast<unsigned char>(ansi[i]))) ++i;
  const std::size_t parametersEnd = i;
  while (i < ansi.size() && IsIntermediateByte(static_cast<unsigned char>(ansi[i]))) ++i;
  if (i >= ansi.size() || !IsFinalByte(static_cast<unsigned char>(ansi[i]))) return false;
  out.parameters = ansi.substr(start, parametersEnd - start);
  out.final = parametersEnd == i ? ansi[i] : '\0';
  ++i;
  return true;
}

}  // namespace inkpost::web
