#include "setup/config_editor.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "common/text.h"

namespace inkpost::setup {

namespace {

using records::ConferenceRecord;
constexpr int kBoardNameWidth = 30;
constexpr long kInt16Min = -32768;
constexpr long kInt16Max = 32767;
constexpr long kByteMax = 255;

}  // namespace

const std::vector<FieldSpec>& ConferenceFields() {
  static const std::vector<FieldSpec> kFields = {
      {"name", "conference name (blank: not available)", &records::ConferenceRecord::conferenceName,
       25},
      {"dir", "conference directory, DOS form (C:\\NEWS)",
       &records::ConferenceRecord::conferenceDir, 44},
      {"ansi-bulletin", "ANSI bulletin file name", &records::ConferenceRecord::ansiBulletinFile,
       12},
      {"ansi-notice", "ANSI news notice file name", &records::ConferenceRecord::ansiNoticeFile, 12},
      {"ascii-bulletin", "plain bulletin file name", &records::ConferenceRecord::asciiBulletinFile,
       12},
      {"ascii-notice", "plain news notice file name", &records::ConferenceRecord::asciiNoticeFile,
       12},
      {"sysop", "the conference's sysop", &records::ConferenceRecord::sysopName, 20},
      {"notice-width", "notice files: 0 none, 40, or 60 columns", nullptr, 0,
       &records::ConferenceRecord::noticeWidth, kInt16Min, kInt16Max},
      {"next-message", "number of the next new message", nullptr, 0,
       &records::ConferenceRecord::nextMessageNumber, kInt16Min, kInt16Max},
      {"message-count", "message counter", nullptr, 0, &records::ConferenceRecord::messageCount,
       kInt16Min, kInt16Max},
      {"style", "1 Plain, 2 Newspaper, 3 Printer Paper, 4 Banner", nullptr, 0,
       &records::ConferenceRecord::outputStyle, kInt16Min, kInt16Max},
      {"color-bbs-name", "text attribute 0-255", nullptr, 0,
       &records::ConferenceRecord::colorBbsName, 0, kByteMax},
      {"color-header", "text attribute 0-255", nullptr, 0, &records::ConferenceRecord::colorHeader,
       0, kByteMax},
      {"color-headline", "text attribute 0-255", nullptr, 0,
       &records::ConferenceRecord::colorHeadline, 0, kByteMax},
      {"color-border", "text attribute 0-255", nullptr, 0, &records::ConferenceRecord::colorBorder,
       0, kByteMax},
      {"color-line1", "text attribute 0-255", nullptr, 0, &records::ConferenceRecord::colorLine1, 0,
       kByteMax},
      {"color-line2", "text attribute 0-255", nullptr, 0, &records::ConferenceRecord::colorLine2, 0,
       kByteMax},
      {"trailer", "closing character code, 0 none", nullptr, 0,
       &records::ConferenceRecord::trailerChar, 0, kByteMax},
  };
  return kFields;
}

std::string CreateConfigFile(const std::string& path, bool overwrite) {
  if (!overwrite && std::filesystem::exists(path))
    return path + " exists already (use --force to make it anew)";
  records::ConferenceRecord blank = records::DecodeConferenceRecord(
      reinterpret_cast<const std::uint8_t*>(std::string(records::kRecordSize, ' ').data()));
  blank.reserved = {0, 0};
  for (const auto& f : ConferenceFields())
    if (f.number) blank.*f.number = 0;
  std::string bytes(records::kRecordSize, '\0');
  records::EncodeConferenceRecord(blank, reinterpret_cast<std::uint8_t*>(bytes.data()));
  std::string file;
  for (int i = 0; i < records::kConferenceCount; ++i) file += bytes;
  file +=
      std::string(kBoardNameWidth, ' ') + std::string(records::kRecordSize - kBoardNameWidth, '\0');
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << file;
  out.close();
  return out ? "" : "cannot write " + path;
}

std::string ApplyChanges(records::ConferenceRecord& record,
                         const std::vector<FieldChange>& changes) {
  for (const auto& change : changes) {
    const FieldSpec& f = *change.field;
    if (f.text) {
      if (static_cast<int>(change.value.size()) > f.width)
        return std::string("--") + f.option + ": \"" + change.value + "\" is longer than " +
               std::to_string(f.width) + " characters";
      record.*f.text = common::FixedField(change.value, f.width);
      continue;
    }
    long value = 0;
    const char* begin = change.value.data();
    const char* end = begin + change.value.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || change.value.empty())
      return std::string("--") + f.option + ": \"" + change.value + "\" is not a whole number";
    if (value < f.minimum || value > f.maximum)
      return std::string("--") + f.option + ": " + change.value + " is outside " +
             std::to_string(f.minimum) + " to " + std::to_string(f.maximum);
    record.*f.number = static_cast<std::int16_t>(value);
  }
  return "";
}

std::string ReadRecord(const std::string& path, int recordNumber, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path + " (make it with: inkpost-setup create)";
  bytes.assign(records::kRecordSize, ' ');
  in.seekg(static_cast<std::streamoff>(recordNumber - 1) * records::kRecordSize);
  in.read(bytes.data(), records::kRecordSize);
  if (in.gcount() != records::kRecordSize)
    return path + " has no record " + std::to_string(recordNumber);
  return "";
}

std::string WriteRecord(const std::string& path, int recordNumber, const std::string& bytes) {
  std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
  if (!io) return "cannot open " + path + " for writing";
  io.seekp(static_cast<std::streamoff>(recordNumber - 1) * records::kRecordSize);
  io.write(bytes.data(), records::kRecordSize);
  io.close();
  return io ? "" : "cannot write " + path;
}

std::string SetConference(const std::string& path, int conference,
                          const std::vector<FieldChange>& changes) {
  std::string bytes;
  if (auto err = ReadRecord(path, conference + 1, bytes); !err.empty()) return err;
  records::ConferenceRecord record =
      records::DecodeConferenceRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  if (auto err = ApplyChanges(record, changes); !err.empty()) return err;
  records::EncodeConferenceRecord(record, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return WriteRecord(path, conference + 1, bytes);
}

std::string SetBoardName(const std::string& path, const std::string& name) {
  if (static_cast<int>(name.size()) > kBoardNameWidth)
    return "--name: \"" + name + "\" is longer than 30 characters";
  std::string bytes;
  if (auto err = ReadRecord(path, records::kBoardRecordNumber, bytes); !err.empty()) return err;
  bytes.replace(0, kBoardNameWidth, common::FixedField(name, kBoardNameWidth));
  return WriteRecord(path, records::kBoardRecordNumber, bytes);
}

std::string ShowConference(const std::string& path, int conference, std::ostream& out) {
  std::string bytes;
  if (auto err = ReadRecord(path, conference + 1, bytes); !err.empty()) return err;
  const records::ConferenceRecord r =
      records::DecodeConferenceRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  out << "conference " << conference << (common::IsBlank(r.conferenceName) ? " (not set up)" : "")
      << "\n";
  for (const auto& f : ConferenceFields()) {
    out << "  " << f.option << ": ";
    if (f.text) {
      out << '"' << common::TrimTrailingBlanks(r.*f.text) << '"';
    } else {
      out << r.*f.number;
    }
    out << "\n";
  }
  return "";
}

std::string ShowBoard(const std::string& path, std::ostream& out) {
  std::string bytes;
  if (auto err = ReadRecord(path, records::kBoardRecordNumber, bytes); !err.empty()) return err;
  out << "bbs name: \"" << common::TrimTrailingBlanks(bytes.substr(0, kBoardNameWidth)) << "\"\n";
  return "";
}

}  // namespace inkpost::setup
