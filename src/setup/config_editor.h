// What the set-up tool does to QUARV.CNF: create it, show records, set fields
// of a conference or the BBS name. Every change rewrites one record and
// leaves every other byte of the file as it was.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "records/conference_record.h"

namespace inkpost::setup {

struct FieldSpec {
  const char* option;  // command-line name, without "--"
  const char* help;
  std::string records::ConferenceRecord::*text = nullptr;
  int width = 0;
  std::int16_t records::ConferenceRecord::*number = nullptr;
  long minimum = 0;
  long maximum = 0;
};

const std::vector<FieldSpec>& ConferenceFields();

// A change to one field, as typed; checked against its field before anything is written.
struct FieldChange {
  const FieldSpec* field;
  std::string value;
};

// Errors are returned as text; an empty text means success.
std::string CreateConfigFile(const std::string& path, bool overwrite);
std::string ApplyChanges(records::ConferenceRecord& record,
                         const std::vector<FieldChange>& changes);
std::string ReadRecord(const std::string& path, int recordNumber, std::string& bytes);
std::string WriteRecord(const std::string& path, int recordNumber, const std::string& bytes);
std::string SetConference(const std::string& path, int conference,
                          const std::vector<FieldChange>& changes);
std::string SetBoardName(const std::string& path, const std::string& name);
std::string ShowConference(const std::string& path, int conference, std::ostream& out);
std::string ShowBoard(const std::string& path, std::ostream& out);

}  // namespace inkpost::setup
