#include "setup/user_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "common/text.h"
#include "platform/cp437.h"
#include "platform/utf8_decoder.h"

namespace inkpost::setup {

namespace {

constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kDelete = 127;
constexpr unsigned char kFirstNonAscii = 0x80;

}  // namespace

std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  bool valid = true;
  const auto take = [&](const platform::Utf8Decoder::Piece& piece) {
    if (piece.character) {
      out.push_back(piece.codePoint);
    } else {
      valid = false;
    }
  };
  platform::Utf8Decoder decoder;
  for (const char c : text) decoder.Take(static_cast<std::uint8_t>(c), take);
  decoder.Finish(take);
  if (!valid) return std::nullopt;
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
