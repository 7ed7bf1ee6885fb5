/*
 * Sets up a conference on a temporary drive C, with a machine to run the code under test and
 * helpers to look at the result. The constructor writes QUARV.CNF from the conference member. The
 * helpers then read the disk through a file object of their own, so faults put into the machine's
 * files do not disturb the checks.
 */
#include "support/conference_fixture.h"

#include <filesystem>

namespace inkpost::testing {

namespace {

constexpr int kDriveC = 2;

std::unique_ptr<platform::DosFiles> FilesAt(const std::string& root) {
  auto files = std::make_unique<platform::DosFiles>();
  files->SetDriveRoot(kDriveC, root);
  files->SetHostCurrentDirectory(root);
  files->SelectDrive(kDriveC);
  return files;
}

}  // namespace

ConferenceFixture::ConferenceFixture(std::int16_t nextMessageNumber, std::int16_t messageCount)
    : machine(dir.path()) {
  std::filesystem::create_directory(dir.File(kHostDir));
  plainFiles_.SetDriveRoot(kDriveC, dir.path());
  plainFiles_.SetHostCurrentDirectory(dir.path());
  plainFiles_.SelectDrive(kDriveC);
  std::uint8_t blank[records::kRecordSize];
  std::fill(std::begin(blank), std::end(blank), ' ');
  // Decoding a blank record gives every field a value; those not set below keep it.
  conference = records::DecodeConferenceRecord(blank);
  conference.conferenceName = "Local News";
  conference.conferenceDir = std::string("C:\\") + kHostDir;
  conference.nextMessageNumber = nextMessageNumber;
  conference.messageCount = messageCount;
  std::string cnf;
  // Writes identical records 0 to kConference, so the file ends with the one under test.
  for (int n = 0; n <= kConference; ++n) {
    std::uint8_t bytes[records::kRecordSize];
    records::EncodeConferenceRecord(conference, bytes);
    cnf.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  dir.Write("QUARV.CNF", cnf);
}

std::string ConferenceFixture::MessageFile() const {
  // A missing file and an empty one both give "", so use MessageFileExists to tell them apart.
  return MessageFileExists() ? dir.Read(kMessagePath) : "";
}

void ConferenceFixture::WriteMessageFile(const std::string& bytes) const {
  dir.Write(kMessagePath, bytes);
}

records::ConferenceRecord ConferenceFixture::StoredRecord() {
  // Reads the record from disk again; the conference member keeps its starting values.
  return records::LoadConference(plainFiles_, kConference);
}

records::MessageIndex ConferenceFixture::Walk() {
  records::MessageIndex index;
  records::WalkMessageFile(plainFiles_, records::ConferenceFilePath(conference, "QUARV.WP"), index);
  return index;
}

FaultyFiles& ConferenceFixture::InstallFaultyFiles() {
  auto faulty = std::make_unique<FaultyFiles>(FilesAt(dir.path()));
  // Taken before the move, which hands over ownership but leaves the object in place. The
  // reference is valid for as long as the machine keeps these files.
  FaultyFiles& ref = *faulty;
  machine.SetFiles(std::move(faulty));
  return ref;
}

}  // namespace inkpost::testing
