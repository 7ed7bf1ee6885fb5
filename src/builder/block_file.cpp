#include "builder/block_file.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "builder/block_text.h"
#include "builder/rebuild_files.h"
#include "common/read_fully.h"
#include "common/text.h"
#include "door/call_log.h"
#include "door/output.h"
#include "platform/files.h"

namespace inkpost::builder {

namespace {

using platform::Access;
using platform::File;
using platform::Share;

// Blocks are a few KB; the system takes them far cheaper in pieces this large.
constexpr std::size_t kGatheredBytes = 64 * 1024;

// Puts the first size bytes of the file back as its whole content.
void CutBack(platform::Files& files, const std::string& path, std::unique_ptr<File> file,
             std::int64_t size) {
  if (!file || size < 0) {
    files.Delete(path);
    return;
  }
  std::vector<char> kept(static_cast<std::size_t>(size));
  std::size_t total = 0;
  const bool readable =
      !common::ReadFullyAt(*file, 0, kept.data(), kept.size(), total) && total == kept.size();
  file.reset();
  std::unique_ptr<File> fresh;
  if (!readable || files.Create(path, fresh) || (size > 0 && fresh->Write(kept.data(), total))) {
    fresh.reset();
    files.Delete(path);  // better no file than one with a broken block
  }
}

// A conference directory that takes no new file, where the earlier door
// wrote its bulletins in place: so does this one, under the rebuild lock.
bool TurnToWritingInPlace(BuildContext& context, RebuildState& state, platform::DosError rc) {
  if (rc != platform::DosError::kAccessDenied) return false;
  platform::Files& files = context.session.machine.files();
  const std::string reason = files.LastFailure();
  const std::string dir = common::TrimTrailingBlanks(context.conference.conferenceDir);
  state.inPlace = true;
  door::LogEvent(context.session, "rebuild: " + dir + " takes no new file (" +
                                      files.HostNameOf(state.outputs.front().work) + ": " + reason +
                                      "): the bulletins are written in place");
  return true;
}

}  // namespace

platform::DosError AppendBlock(BuildContext& context, RebuildState& state,
                               const std::string& nameField, std::string_view bytes) {
  platform::Files& files = context.session.machine.files();
  bool first = false;
  RebuildState::Output* known = OutputOfField(state, nameField);
  RebuildState::Output& output =
      known ? *known
            : WorkingFile(state, context.conference,
                          records::ConferenceFilePath(context.conference, nameField), first);
  if (!known) output.fields.push_back(nameField);
  platform::DosError rc;
  if (!output.file && !state.inPlace) {
    rc = first ? files.Create(output.work, output.file)
               : files.Open(output.work, Access::kReadWrite, Share::kCompatibility, output.file);
    if (rc == platform::DosError::kFileNotFound) rc = files.Create(output.work, output.file);
    if (rc && first && state.outputs.size() == 1 && TurnToWritingInPlace(context, state, rc))
      rc = platform::DosError::kNone;
    if (rc) NoteFailure(state, files, "create", output.work, rc);
    if (!rc && output.file) {
      rc = output.file->SeekEnd();
      if (!rc) output.size = output.file->Size();
      if (!rc) output.file->GatherWrites(kGatheredBytes);
      if (rc) NoteFailure(state, files, "write", output.work, rc);
    }
  }
  if (!rc && state.inPlace) {
    output.held.append(bytes);
    output.size += static_cast<std::int64_t>(bytes.size());
    return platform::DosError::kNone;
  }
  if (!rc) {
    rc = output.file->Write(bytes.data(), bytes.size());
    if (!rc) {
      output.size += static_cast<std::int64_t>(bytes.size());
    } else {
      NoteFailure(state, files, "write", output.work, rc);
      CutBack(files, output.work, std::move(output.file), output.size);
    }
  }
  if (rc) output.file.reset();
  return rc;
}

void ShowMarks(door::Session& s, int count) {
  if (count > 0)
    terminal::DoorPrint(s, std::string(count, '>'), terminal::Bell::kOff, terminal::LineEnd::kOff);
}

platform::DosError WriteBulletinBlock(BuildContext& context, RebuildState& state,
                                      const std::string& nameField, int marks, std::string block) {
  ShowMarks(context.session, marks);
  block += ClosingCharacter(context.conference.trailerChar);
  return AppendBlock(context, state, nameField, block);
}

}  // namespace inkpost::builder
