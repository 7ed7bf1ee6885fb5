#include "setup/user_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "common/text.h"
#include "platform/cp437.h"

namespace inkpost::setup {

namespace {

constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kDelete = 127;
constexpr unsigned char kFirstNonAscii = 0x80;

}  // namespace

std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      length = 1, cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
      return std::nullopt;
    }
    if (i + length > text.size()) return std::nullopt;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += length;
  }
  return out;
}

std::string ToCp437(std::string_view typed, std::string& error) {
  error.clear();
  const auto codePoints = DecodeUtf8(typed);
  if (!codePoints) return std::string(typed);
  std::string out;
  for (const char32_t cp : *codePoints) {
    if (cp < kFirstNonAscii) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto byte = platform::UnicodeToCp437(cp);
    if (!byte) {
      error = "has a character that code page 437 lacks (" + CodePointName(cp) + ")";
      return {};
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

bool HasControlByte(std::string_view cp437) {
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte == kDelete) return true;
  }
  return false;
}

std::string CodePointName(char32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

std::string ToUtf8(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstNonAscii) {
      out += c;
    } else {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(byte));
    }
  }
  return out;
}

std::string Shown(std::string_view cp437) { return ToUtf8(common::ControlBytesShown(cp437)); }

}  // namespace inkpost::setup
