/*
 * Carries the outputs of a rebuild from lock to finished files. With the lock taken, WorkingFile
 * assigns each distinct path a numbered working file, SendOutputs flushes them, and
 * PutOutputsInPlace swaps them in; DiscardOutputs clears them when a run fails or before one
 * starts. The steps share state.outputs, matched by upper-case path.
 */
#include "builder/rebuild_files.h"

#include <algorithm>
#include <cctype>

#include "common/file_ops.h"
#include "common/text.h"

namespace inkpost::builder {

namespace {

// Also bounds the clean-up and the name check, so it must grow with kOutputFields.
constexpr int kWorkingFiles = 4;  // one per name field
constexpr std::string_view kWorkingBase = "REBUILD";
constexpr std::string_view kWorkingExtension = ".TMP";

const std::string records::ConferenceRecord::*const kOutputFields[] = {
    &records::ConferenceRecord::asciiBulletinFile,
    &records::ConferenceRecord::ansiBulletinFile,
    &records::ConferenceRecord::asciiNoticeFile,
    &records::ConferenceRecord::ansiNoticeFile,
};

std::string Upper(std::string_view text) {
  std::string upper(text);
  // Taking unsigned char matters: toupper is undefined for negative values, which bytes above 127
  // can be in a plain char.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

std::string WorkingName(int index) {
  return std::string(kWorkingBase) + std::to_string(index + 1) + std::string(kWorkingExtension);
}

RebuildState::Output* Find(RebuildState& state, const std::string& key) {
  for (RebuildState::Output& o : state.outputs)
    if (o.key == key) return &o;
  return nullptr;
}

}  // namespace

bool IsRebuildFileName(std::string_view name) {
  const std::string upper = Upper(common::TrimTrailingBlanks(name));
  if (upper == kRebuildLockName) return true;
  for (int i = 0; i < kWorkingFiles; ++i)
    if (upper == WorkingName(i)) return true;
  return false;
}

int TakeRebuildLock(platform::Files& files, const records::ConferenceRecord& conference,
                    std::unique_ptr<platform::File>& lock) {
  const std::string path = records::ConferenceFilePath(conference, kRebuildLockName);
  int rc = files.Open(path, platform::Access::kReadWrite, platform::Share::kDenyAll, lock);
  if (rc != platform::dos_error::kFileNotFound) return rc;
  std::unique_ptr<platform::File> made;
  rc = files.CreateNew(path, made);
  if (rc && rc != platform::dos_error::kFileExists) return rc;
  // Closed before reopening, so that our own handle cannot clash with the deny-all open. If two
  // nodes create the file at once, that last open decides which one holds the lock.
  made.reset();
  return files.Open(path, platform::Access::kReadWrite, platform::Share::kDenyAll, lock);
}

RebuildState::Output& WorkingFile(RebuildState& state, const records::ConferenceRecord& conference,
                                  const std::string& path, bool& first) {
  const std::string key = Upper(path);
  first = false;
  if (RebuildState::Output* o = Find(state, key)) return *o;
  first = true;
  // Counted before the entry is added: the first output gets index 0 and so REBUILD1.TMP. Adding
  // an entry can move the vector, so references returned earlier must not be kept across a new
  // path.
  const int index = static_cast<int>(state.outputs.size());
  RebuildState::Output& o = state.outputs.emplace_back();
  o.key = key;
  o.path = path;
  o.work = records::ConferenceFilePath(conference, WorkingName(index));
  return o;
}

RebuildState::Output* OutputOfField(RebuildState& state, const std::string& nameField) {
  for (RebuildState::Output& o : state.outputs)
    for (const std::string& field : o.fields)
      if (field == nameField) return &o;
  return nullptr;
}

int SendOutputs(RebuildState& state) {
  for (RebuildState::Output& o : state.outputs) {
    if (!o.file) continue;
    if (const int rc = o.file->SendWrites()) {
      // Names the final path, not the working file, since the user is shown this text.
      state.failedPath = o.path;
      return rc;
    }
  }
  return 0;
}

void CloseOutputs(RebuildState& state) {
  for (RebuildState::Output& o : state.outputs) o.file.reset();
}

int PutOutputsInPlace(platform::Files& files, const records::ConferenceRecord& conference,
                      RebuildState& state) {
  CloseOutputs(state);
  // Walks the name fields rather than the outputs, because a field that got no block has no output
  // entry, yet its old file must go.
  for (const auto field : kOutputFields) {
    const std::string& name = conference.*field;
    if (common::IsBlank(name)) continue;
    const std::string path = records::ConferenceFilePath(conference, name);
    const RebuildState::Output* o = Find(state, Upper(path));
    if (!o) {
      // When two fields name one path, the first pass has already moved the working file; the
      // Exists test lets the second pass do nothing instead of failing.
      common::DeleteFile(files, path);  // no block: as after a rebuild of no message
    } else if (files.Exists(o->work)) {
      if (const int rc = files.Replace(o->work, path)) {
        state.failedPath = path;
        DiscardOutputs(files, conference, &state);
        return rc;
      }
    }
  }
  return 0;
}

// Deletes by the fixed names, not by state, so leftovers of an earlier run go too. Call it only
// once the lock has ruled out another node, whose working files bear the same names.
void DiscardOutputs(platform::Files& files, const records::ConferenceRecord& conference,
                    RebuildState* state) {
  if (state) CloseOutputs(*state);
  for (int i = 0; i < kWorkingFiles; ++i)
    common::DeleteFile(files, records::ConferenceFilePath(conference, WorkingName(i)));
}

}  // namespace inkpost::builder
