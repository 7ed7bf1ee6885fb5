/*
 * Decides whether a name from a conference record can be used for an output: one check looks at
 * its form, the other at clashes with files the message store or the rebuild uses. Both drop
 * trailing blanks first, and neither implies the other, so a name has to be put to both.
 */
#include "builder/file_names.h"

#include <algorithm>
#include <cctype>

#include "builder/rebuild_files.h"
#include "common/text.h"
#include "records/interrupted_rewrite.h"

namespace inkpost::builder {

namespace {

constexpr std::size_t kMaxBase = 8;
constexpr std::size_t kMaxExtension = 3;
constexpr std::string_view kForbidden = " \"*+,./:;<=>?[\\]|";
constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kDelete = 127;

bool ValidPart(std::string_view part, std::size_t maxLength) {
  if (part.empty() || part.size() > maxLength) return false;
  for (const char c : part) {
    // Unsigned, so that bytes from 128 up do not turn negative and fail the test for control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte == kDelete || kForbidden.find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

bool IsValidFileName(std::string_view name) {
  const std::string trimmed = common::TrimTrailingBlanks(name);
  const std::string_view n = trimmed;
  // The first dot splits the name. A second one falls into the extension and is refused there as a
  // forbidden character: "A.B.C" leaves "B.C". "NEWS." and ".TXT" fail because one part is empty.
  const std::size_t dot = n.find('.');
  if (dot == std::string_view::npos) return ValidPart(n, kMaxBase);
  return ValidPart(n.substr(0, dot), kMaxBase) && ValidPart(n.substr(dot + 1), kMaxExtension);
}

bool IsMessageStoreName(std::string_view name) {
  const std::string trimmed = common::TrimTrailingBlanks(name);
  // Letter case is ignored because DOS treats both cases as the same file.
  return IsRebuildFileName(trimmed) || records::IsKeptAsideName(trimmed) ||
         std::any_of(std::begin(kMessageStoreNames), std::end(kMessageStoreNames),
                     [&](std::string_view reserved) { return SameName(trimmed, reserved); });
}

}  // namespace inkpost::builder
