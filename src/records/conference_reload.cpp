#include "records/conference_reload.h"

#include <memory>

namespace inkpost::records {

using platform::Access;
using platform::File;
using platform::Files;
using platform::Share;

int ReloadConference(Files& files, int conference, ConferenceRecord& record) {
  if (conference < 0 || conference >= kConferenceCount) return platform::dos_error::kAccessDenied;
  std::unique_ptr<File> file;
  if (int rc = files.Open(kConfigReadName, Access::kRead, Share::kDenyNone, file)) return rc;
  if (int rc = file->Seek(static_cast<std::int64_t>(conference) * kRecordSize)) return rc;
  std::uint8_t bytes[kRecordSize];
  std::size_t total = 0;
  while (total < sizeof bytes) {
    std::size_t got = 0;
    if (int rc = file->Read(bytes + total, sizeof bytes - total, got)) return rc;
    if (got == 0) return platform::dos_error::kGeneralFailure;  // no whole record there
    total += got;
  }
  record = DecodeConferenceRecord(bytes);
  return 0;
}

}  // namespace inkpost::records
