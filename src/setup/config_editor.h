// What the set-up tool does to QUARV.CNF: create it, show records, set fields
// of a conference or the BBS name. Every change rewrites one record and
// leaves every other byte of the file as it was. Every value is checked
// against what the door accepts before anything is written.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "records/conference_record.h"
#include "setup/outcome.h"

namespace inkpost::setup {

// What a text field may hold beyond its width and printable bytes.
enum class TextRule {
  kAny,
  kDirectory,     // not blank; a directory that does not exist is a warning
  kBulletinName,  // a plain DOS 8.3 name, not one of the message store's
  kNoticeName,    // the same, or blank: no such file
};

struct FieldSpec {
  const char* option;  // command-line name, without "--"
  const char* help;
  std::string records::ConferenceRecord::*text = nullptr;
  int width = 0;
  TextRule rule = TextRule::kAny;
  std::int16_t records::ConferenceRecord::*number = nullptr;
  long minimum = 0;
  long maximum = 0;
  std::vector<long> choices = {};  // when not empty, the only values taken
};

const std::vector<FieldSpec>& ConferenceFields();
const FieldSpec* FindField(const std::string& option);

// A change to one field, as typed; checked against its field before anything is written.
struct FieldChange {
  const FieldSpec* field;
  std::string value;
};

// The record with the changes made, or a refusal naming the first bad value.
// boardDirectory: where relative conference directories are looked for.
Outcome ApplyChanges(records::ConferenceRecord& record, const std::vector<FieldChange>& changes,
                     const std::string& boardDirectory);

// Why one of the record's four file names is, as a host file, one the door
// reads (in the board directory); empty when none is.
std::string NameOfFileTheDoorReads(const records::ConferenceRecord& record,
                                   const std::string& boardDirectory);

// Why one of the record's four file names is one the door itself writes or
// locks: a working file of its directory (WORK.LCK, headline.txt, the
// display copies, under any node's name) when the conference is kept there,
// or the call log; empty when none is.
std::string NameOfFileTheDoorWrites(const records::ConferenceRecord& record,
                                    const std::string& boardDirectory);

Outcome CreateConfigFile(const std::string& path, bool overwrite);
Outcome ReadRecord(const std::string& path, int recordNumber, std::string& bytes);
Outcome WriteRecord(const std::string& path, int recordNumber, const std::string& bytes);
// Changes the fields under the conference's rewrite lock, on the record as
// it is stored then; beforeWrite, when given, runs just before the record is
// written (a test's fault point between the read and the write).
Outcome SetConference(const std::string& path, int conference,
                      const std::vector<FieldChange>& changes,
                      const std::function<void()>& beforeWrite = {});
Outcome SetBoardName(const std::string& path, const std::string& name);
Outcome ShowConference(const std::string& path, int conference, std::ostream& out);
Outcome ShowBoard(const std::string& path, std::ostream& out);

}  // namespace inkpost::setup
