// A conference on a fake machine for the tests of the board's files: QUARV.CNF
// holding the conference's record, its directory, and messages made by hand.
// No call: the message store reaches the machine's files and clock alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fake/fake_machine.h"
#include "platform/linux/dos_files.h"
#include "records/conference_record.h"
#include "records/message_reader.h"
#include "records/message_store.h"
#include "support/hand_bytes.h"
#include "support/news_faulty_files.h"
#include "support/temp_dir.h"

namespace inkpost::testing {

class ConferenceFixture {
 public:
  static constexpr std::int16_t kConference = 3;
  static constexpr const char* kHostDir = "CONF3";
  static constexpr const char* kMessagePath = "CONF3/QUARV.WP";

  explicit ConferenceFixture(std::int16_t nextMessageNumber = 1, std::int16_t messageCount = 0);

  // QUARV.WP as it is on the disk ("" when missing), and writing it by hand.
  std::string MessageFile() const;
  void WriteMessageFile(const std::string& bytes) const;
  bool MessageFileExists() const { return dir.Exists(kMessagePath); }
  // The conference's record as stored in QUARV.CNF.
  records::ConferenceRecord StoredRecord();
  // The whole messages of QUARV.WP, read through files of its own.
  records::MessageIndex Walk();
  // Puts a fault-injecting wrapper around the machine's files.
  FaultyFiles& InstallFaultyFiles();
  // The message store on this machine, as node 0 of the board.
  records::MessageStore store() { return {machine.files(), machine.clock(), 0}; }

  TempDir dir;
  platform::FakeMachine machine;
  records::ConferenceRecord conference;

 private:
  platform::DosFiles plainFiles_;
};

}  // namespace inkpost::testing
