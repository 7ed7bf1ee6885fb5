#include "records/conference_reload.h"

#include <memory>

namespace inkpost::news {

using platform::Access;
using platform::File;
using platform::Files;
using platform::Share;

int ReloadConference(Files& files, int conference, core::ConferenceRecord& record) {
  if (conference < 0 || conference >= core::kConferenceCount)
    return platform::dos_error::kAccessDenied;
  std::unique_ptr<File> file;
  if (int rc = files.Open(core::kConfigReadName, Access::kRead, Share::kDenyNone, file)) return rc;
  if (int rc = file->Seek(static_cast<std::int64_t>(conference) * core::kRecordSize)) return rc;
  std::uint8_t bytes[core::kRecordSize];
  std::size_t total = 0;
  while (total < sizeof bytes) {
    std::size_t got = 0;
    if (int rc = file->Read(bytes + total, sizeof bytes - total, got)) return rc;
    if (got == 0) return platform::dos_error::kGeneralFailure;  // no whole record there
    total += got;
  }
  record = core::DecodeConferenceRecord(bytes);
  return 0;
}

}  // namespace inkpost::news
