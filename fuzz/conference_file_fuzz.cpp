// QUARV.CNF over arbitrary bytes: every record decodes to full-width fields
// and encodes back to the same bytes; the whole file loads through the
// door's own reader; and whatever the conference-directory field holds, the
// host names it gives stay inside the drive's root, hold no control byte,
// and are none at all for a conference that is not available.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/linux/dos_files.h"
#include "records/conference_record.h"
#include "records/rewrite_work.h"

namespace {

using namespace inkpost;

constexpr int kDriveC = 2;
constexpr std::size_t kMaxInput = (records::kBoardRecordNumber + 1) * records::kRecordSize;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool HasControlByte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// A board of its own for the whole run, removed at exit.
struct Board {
  Board() {
    char name[] = "/tmp/inkpost-fuzz-XXXXXX";
    Require(mkdtemp(name) != nullptr);
    root = name;
    files.SetDriveRoot(kDriveC, root);
    files.SetHostCurrentDirectory(root);
    files.SelectDrive(kDriveC);
  }
  ~Board() {
    unlink((root + "/QUARV.CNF").c_str());
    rmdir(root.c_str());
  }
  std::string root;
  platform::DosFiles files;
};

void CheckDirectory(Board& board, const records::ConferenceRecord& r) {
  const records::MessagePaths paths = records::PathsOf(r);
  for (const std::string* name :
       {&paths.messageFile, &paths.oldCopy, &paths.newContent, &paths.lockFile}) {
    const std::string host = board.files.HostPath(*name);
    if (HasControlByte(r.conferenceDir)) Require(host.empty());
    if (host.empty()) continue;
    Require(!HasControlByte(host));
    Require(host == board.root || host.starts_with(board.root + "/"));
  }
  if (records::ConferenceAvailable(r)) {
    Require(!HasControlByte(r.conferenceDir));
    records::FilesDistinct(board.files, paths);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Board board;
  size = std::min(size, kMaxInput);
  // The last record is completed with blanks, so every input has one.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t count = (size + records::kRecordSize - 1) / records::kRecordSize;
  bytes.resize(std::max<std::size_t>(count, 1) * records::kRecordSize, ' ');
  const auto* padded = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t at = 0; at < bytes.size(); at += records::kRecordSize) {
    const records::ConferenceRecord r = records::DecodeConferenceRecord(padded + at);
    Require(r.conferenceName.size() == 25 && r.conferenceDir.size() == 44 &&
            r.sysopName.size() == 20);
    std::uint8_t again[records::kRecordSize];
    records::EncodeConferenceRecord(r, again);
    Require(std::memcmp(again, padded + at, records::kRecordSize) == 0);
    CheckDirectory(board, r);
  }

  // The door's reader over the file as it is, a record cut short included.
  {
    std::ofstream out(board.root + "/QUARV.CNF", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const int loaded = std::min<int>(static_cast<int>(count), records::kConferenceCount);
  for (int n = 0; n < loaded; ++n) {
    const records::ConferenceRecord r = records::LoadConference(board.files, n);
    if (static_cast<std::size_t>(n + 1) * records::kRecordSize <= size)
      Require(r == records::DecodeConferenceRecord(data + n * records::kRecordSize));
    Require(r.conferenceDir.size() == 44);
  }
  Require(records::ReadBoardRecord(board.files).bbsName.size() == records::kBbsNameWidth);
  return 0;
}
