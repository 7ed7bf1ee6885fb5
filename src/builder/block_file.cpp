#include "builder/block_file.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "builder/block_text.h"
#include "builder/rebuild_files.h"
#include "common/read_fully.h"
#include "platform/files.h"
#include "terminal/output.h"

namespace inkpost::builder {

namespace {

using platform::Access;
using platform::File;
using platform::Share;

// Puts the first size bytes of the file back as its whole content.
void CutBack(platform::Files& files, const std::string& path, std::unique_ptr<File> file,
             std::int64_t size) {
  std::vector<char> kept(static_cast<std::size_t>(size));
  std::size_t total = 0;
  const bool readable =
      common::ReadFullyAt(*file, 0, kept.data(), kept.size(), total) == 0 && total == kept.size();
  file.reset();
  std::unique_ptr<File> fresh;
  if (!readable || files.Create(path, fresh) || (size > 0 && fresh->Write(kept.data(), total))) {
    fresh.reset();
    files.Delete(path);  // better no file than one with a broken block
  }
}

}  // namespace

int AppendBlock(BuildContext& context, RebuildState& state, const std::string& nameField,
                std::string_view bytes) {
  platform::Files& files = context.session.machine.files();
  const std::string path = records::ConferenceFilePath(context.conference, nameField);
  bool first = false;
  const std::string& work = WorkingFile(state, context.conference, path, first);
  std::unique_ptr<File> file;
  int rc = first ? files.Create(work, file)
                 : files.Open(work, Access::kReadWrite, Share::kCompatibility, file);
  if (rc == platform::dos_error::kFileNotFound) rc = files.Create(work, file);
  if (rc == 0) rc = file->SeekEnd();
  if (rc == 0) {
    const std::int64_t before = file->Size();
    rc = file->Write(bytes.data(), bytes.size());
    if (rc) CutBack(files, work, std::move(file), before);
  }
  if (rc) state.failedPath = path;
  return rc;
}

void ShowMarks(door::Session& s, int count) {
  if (count > 0)
    terminal::DoorPrint(s, std::string(count, '>'), terminal::Bell::kOff, terminal::LineEnd::kOff);
}

int WriteBulletinBlock(BuildContext& context, RebuildState& state, const std::string& nameField,
                       int marks, const std::string& block) {
  ShowMarks(context.session, marks);
  return AppendBlock(context, state, nameField,
                     block + ClosingCharacter(context.conference.trailerChar));
}

}  // namespace inkpost::builder
