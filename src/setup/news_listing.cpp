#include "setup/news_listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "common/bytes.h"
#include "common/read_fully.h"
#include "records/message_file.h"
#include "setup/user_text.h"

namespace inkpost::setup {

namespace {

// A field is put past the block's end into this much slack, so that every
// block the stream gets is whole (the C library hands a whole block to the
// system in one write) and no field is cut at a block's end.
constexpr std::size_t kSlack = 4096;
// A stored byte's output form at its longest: "\u001f".
constexpr std::size_t kLongestForm = 6;
// Each form is copied as 8 bytes, whatever its length.
constexpr std::size_t kFormCopy = 8;

constexpr int kNumberOffset = 4;
constexpr int kDateOffset = 0;
constexpr int kTimeOffset = 2;
constexpr int kHeadlineOffset = 6;
constexpr int kLengthOffset = 36;
constexpr int kListNumberWidth = 5;

// What one CP437 byte becomes in the output.
struct Form {
  std::array<char, kFormCopy> bytes{};
  std::size_t size = 0;
};
using FormTable = std::array<Form, 256>;

// Built from the same conversion the other commands use, so the forms
// cannot drift from theirs.
FormTable MakeForms(bool json) {
  FormTable table;
  for (int b = 0; b < 256; ++b) {
    // A control byte is ? on the terminal, and JSON's own escape in an export.
    const std::string one(1, static_cast<char>(b));
    std::string form = json ? ToUtf8(one) : Shown(one);
    if (json) {
      if (b == '"' || b == '\\') {
        form = std::string("\\") + static_cast<char>(b);
      } else if (b < 0x20 || b == 0x7F) {
        static constexpr char kHex[] = "0123456789abcdef";
        form = std::string("\\u00") + kHex[b >> 4] + kHex[b & 0xF];
      }
    }
    std::memcpy(table[b].bytes.data(), form.data(), form.size());
    table[b].size = form.size();
  }
  return table;
}

const FormTable& Utf8Forms() {
  static const FormTable table = MakeForms(false);
  return table;
}

const FormTable& JsonForms() {
  static const FormTable table = MakeForms(true);
  return table;
}

std::string_view TrimmedBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

// The text with trailing blanks gone, each byte in its form.
char* PutForms(char* at, std::string_view cp437, const FormTable& forms) {
  for (const char c : TrimmedBlanks(cp437)) {
    const Form& f = forms[static_cast<unsigned char>(c)];
    std::memcpy(at, f.bytes.data(), kFormCopy);
    at += f.size;
  }
  return at;
}

std::size_t RoomForForms(std::string_view cp437) { return cp437.size() * kLongestForm + kFormCopy; }

char* PutText(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* PutTwoDigits(char* at, int value) {
  // Every field of a packed date or time is below 100.
  at[0] = static_cast<char>('0' + value / 10 % 10);
  at[1] = static_cast<char>('0' + value % 10);
  return at + 2;
}

// 2027-01-04: the date as the list and the export give it.
char* PutDate(char* at, const std::uint8_t* header) {
  const std::uint16_t word = common::GetUint16(header + kDateOffset);
  at = std::to_chars(at, at + 8, records::PackedYear(word)).ptr;
  *at++ = '-';
  at = PutTwoDigits(at, (word >> 5 & 0x0F) + 1);
  *at++ = '-';
  return PutTwoDigits(at, (word & 0x1F) + 1);
}

// 18:52:30
char* PutTime(char* at, const std::uint8_t* header) {
  const std::uint16_t word = common::GetUint16(header + kTimeOffset);
  at = PutTwoDigits(at, word >> 11);
  *at++ = ':';
  at = PutTwoDigits(at, word >> 5 & 0x3F);
  *at++ = ':';
  return PutTwoDigits(at, (word & 0x1F) * 2);
}

std::string_view Headline(const std::uint8_t* header) {
  return {reinterpret_cast<const char*>(header + kHeadlineOffset),
          static_cast<std::size_t>(records::kHeadlineWidth)};
}

// Room for the fields of a header besides its headline.
constexpr std::size_t kHeaderFields = 128;

}  // namespace

BlockWriter::BlockWriter(std::ostream& out)
    : out_(out), block_(std::make_unique_for_overwrite<char[]>(kBlock + kSlack)) {}

BlockWriter::~BlockWriter() { Flush(); }

void BlockWriter::Put(std::string_view text) {
  while (!text.empty()) {
    char* at = Room(1);
    const std::size_t n = std::min(text.size(), kBlock + kSlack - used_);
    std::memcpy(at, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

char* BlockWriter::Room(std::size_t bytes) {
  (void)bytes;  // at most kSlack: a field, never a whole text
  if (used_ >= kBlock) {
    out_.write(block_.get(), static_cast<std::streamsize>(kBlock));
    used_ -= kBlock;
    std::memmove(block_.get(), block_.get() + kBlock, used_);
  }
  return block_.get() + used_;
}

void BlockWriter::Flush() {
  if (used_ > 0) out_.write(block_.get(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

StoredWalk EachStoredMessage(platform::Files& files, const std::string& path, bool withText,
                             const StoredVisit& visit) {
  std::unique_ptr<platform::File> file;
  if (const platform::DosError rc =
          files.Open(path, platform::Access::kRead, platform::Share::kDenyNone, file))
    return {rc == platform::DosError::kFileNotFound ? platform::DosError::kNone : rc, {}};
  const std::int64_t length = file->Size();
  // A block, and room to keep a message cut at its end: the longest is
  // 38 + 32767 bytes.
  constexpr std::size_t kBuffer = 2 * BlockWriter::kBlock;
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBuffer);
  std::int64_t start = 0;  // the file offset of buffer[0]
  std::size_t held = 0;
  // True when the bytes [offset, offset + count) are in the buffer, read
  // into it when they are not; a file that ends first leaves rc 0.
  const auto hold = [&](std::int64_t offset, std::size_t count, platform::DosError& rc) {
    rc = platform::DosError::kNone;
    if (offset >= start &&
        offset + static_cast<std::int64_t>(count) <= start + static_cast<std::int64_t>(held))
      return true;
    std::size_t kept = 0;
    if (offset >= start && offset < start + static_cast<std::int64_t>(held)) {
      kept = static_cast<std::size_t>(start + static_cast<std::int64_t>(held) - offset);
      std::memmove(buffer.get(), buffer.get() + (offset - start), kept);
    }
    start = offset;
    held = kept;
    const std::int64_t rest = length - offset - static_cast<std::int64_t>(kept);
    const auto wanted = static_cast<std::size_t>(
        std::clamp<std::int64_t>(rest, 0, static_cast<std::int64_t>(kBuffer - kept)));
    std::size_t got = 0;
    rc = common::ReadFullyAt(*file, offset + static_cast<std::int64_t>(kept), buffer.get() + kept,
                             wanted, got);
    held += got;
    return !rc && count <= held;
  };
  for (std::int64_t offset = 0; offset < length - 1;) {
    platform::DosError rc;
    if (!hold(offset, records::kHeaderSize, rc)) return {rc, {}};  // a header cut short ends it
    const std::int16_t textLength =
        common::GetInt16(buffer.get() + (offset - start) + kLengthOffset);
    const std::int64_t next = offset + records::kHeaderSize + textLength;
    if (textLength < 0 || next > length) break;
    std::string_view text;
    if (withText) {
      const auto whole = static_cast<std::size_t>(records::kHeaderSize + textLength);
      if (!hold(offset, whole, rc) && rc)
        return {rc, common::GetInt16(buffer.get() + (offset - start) + kNumberOffset)};
      text = {
          reinterpret_cast<const char*>(buffer.get() + (offset - start) + records::kHeaderSize),
          std::min(held - static_cast<std::size_t>(offset - start), whole) - records::kHeaderSize};
    }
    visit(buffer.get() + (offset - start), text);
    offset = next;
  }
  return {};
}

void PutListLine(BlockWriter& out, const std::uint8_t* header) {
  const std::string_view headline = Headline(header);
  char* at = out.Room(kHeaderFields + RoomForForms(headline));
  char number[8];
  const char* end =
      std::to_chars(number, number + sizeof number, common::GetInt16(header + kNumberOffset)).ptr;
  const auto digits = static_cast<std::size_t>(end - number);
  if (digits < kListNumberWidth) {
    std::memset(at, ' ', kListNumberWidth - digits);
    at += kListNumberWidth - digits;
  }
  at = PutText(at, {number, digits});
  at = PutText(at, "  ");
  at = PutDate(at, header);
  *at++ = ' ';
  at = PutTime(at, header);
  at = PutText(at, "  ");
  at = PutForms(at, headline, Utf8Forms());
  *at++ = '\n';
  out.Used(at);
}

JsonExport::JsonExport(BlockWriter& out) : out_(out) { out_.Put("["); }

void JsonExport::Message(int conference, const std::uint8_t* header, std::string_view text) {
  const FormTable& forms = JsonForms();
  const std::string_view headline = Headline(header);
  char* at = out_.Room(kHeaderFields + RoomForForms(headline));
  at = PutText(at, first_ ? "\n  {\"conference\": " : ",\n  {\"conference\": ");
  at = std::to_chars(at, at + 8, conference).ptr;
  at = PutText(at, ", \"number\": ");
  at = std::to_chars(at, at + 8, common::GetInt16(header + kNumberOffset)).ptr;
  at = PutText(at, ", \"date\": \"");
  at = PutDate(at, header);
  at = PutText(at, "\", \"time\": \"");
  at = PutTime(at, header);
  at = PutText(at, "\", \"headline\": \"");
  at = PutForms(at, headline, forms);
  at = PutText(at, "\", \"lines\": [");
  out_.Used(at);
  records::DecodeMessageText(text, records::kMaxTextEdited, lines_);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    at = out_.Room(4 + RoomForForms(lines_[i]));
    at = PutText(at, i ? ", \"" : "\"");
    at = PutForms(at, lines_[i], forms);
    *at++ = '"';
    out_.Used(at);
  }
  at = out_.Room(2);
  out_.Used(PutText(at, "]}"));
  first_ = false;
}

void JsonExport::End() { out_.Put(first_ ? "]\n" : "\n]\n"); }

}  // namespace inkpost::setup
