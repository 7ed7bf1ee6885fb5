#include "setup/imported_ids.h"

#include <memory>

#include "common/read_fully.h"

namespace inkpost::setup {

namespace {
// More than kImportedIdsKept ids of the longest kind: a larger file is not ours.
constexpr std::int64_t kLargestFile = 2 * 1024 * 1024;
}  // namespace

platform::DosError ReadImportedIds(platform::Files& files, const std::string& path,
                                   std::vector<std::string>& ids) {
  ids.clear();
  std::unique_ptr<platform::File> file;
  platform::DosError rc =
      files.OpenWorkFile(path, platform::Access::kRead, platform::Share::kDenyNone, file);
  if (rc == platform::DosError::kFileNotFound) return platform::DosError::kNone;
  if (rc) return rc;
  std::string bytes(static_cast<std::size_t>(std::min(file->Size(), kLargestFile)), '\0');
  std::size_t got = 0;
  if ((rc = common::ReadFullyAt(*file, 0, bytes.data(), bytes.size(), got))) return rc;
  bytes.resize(got);
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
    if (end > start) ids.emplace_back(bytes, start, end - start);
  return platform::DosError::kNone;
}

platform::DosError WriteImportedIds(platform::Files& files, const std::string& path,
                                    const std::string& workPath,
                                    const std::vector<std::string>& ids) {
  std::string bytes;
  const std::size_t from = ids.size() > kImportedIdsKept ? ids.size() - kImportedIdsKept : 0;
  for (std::size_t i = from; i < ids.size(); ++i) bytes += ids[i] + "\n";
  files.Delete(workPath);
  std::unique_ptr<platform::File> file;
  platform::DosError rc = files.CreateNew(workPath, file);
  if (!rc) rc = file->Write(bytes.data(), bytes.size());
  if (!rc) rc = file->Flush();
  file.reset();
  if (!rc) rc = files.Replace(workPath, path);
  if (rc) files.Delete(workPath);
  return rc;
}

}  // namespace inkpost::setup
