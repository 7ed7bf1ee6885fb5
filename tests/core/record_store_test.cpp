// S and U store the conference record while other nodes of the board work on
// the same conference, and tell the user when it cannot be stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/menu_call.h"
#include "records/message_rewrite.h"
#include "support/forwarding_files.h"

namespace inkpost::core {
namespace {

constexpr std::size_t kStyleOffset = 145;
constexpr std::size_t kHeaderOffset = 149;  // colorHeader
const std::string kStyleLine = " [E] Edit/Delete messages      [S] Set ouput Style (";

struct Command {
  const char* what;
  std::vector<std::string> typed;
  std::size_t offset;  // of the field the command changes
  char value;
};

// S with 3; U with area 2, background 1, foreground 14 and blink (158).
const Command kCommands[] = {
    {"S", {"s", "3\r"}, kStyleOffset, 3},
    {"U", {"u", "2", "1\r", "14\r", "y", " ", "q"}, kHeaderOffset, static_cast<char>(158)},
};

// QUARV.CNF as a sysop made it read-only: opening it to write is refused.
class ReadOnlyConfig : public testing::ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  platform::DosError Open(std::string_view name, platform::Access access, platform::Share share,
                          std::unique_ptr<platform::File>& out) override {
    if (IsConfig(name) && access != platform::Access::kRead)
      return platform::DosError::kAccessDenied;
    return ForwardingFiles::Open(name, access, share, out);
  }
  platform::DosError Create(std::string_view name, std::unique_ptr<platform::File>& out) override {
    if (IsConfig(name)) return platform::DosError::kAccessDenied;
    return ForwardingFiles::Create(name, out);
  }

 private:
  static bool IsConfig(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "QUARV.CNF";
  }
};

class RecordStoreTest : public MainMenuTest {
 protected:
  void Script(const std::vector<std::string>& pieces) {
    double at = 1;
    for (const auto& piece : pieces) machine.TypeCaller(piece, at++);
    machine.TypeCaller("x", at++);  // the full menu, which names the style
    machine.TypeCaller("q", at);
  }

  // The menu drawn last before the door ended.
  std::string LastMenu() const {
    const std::string clear = ESC + "[2J";
    const std::size_t quit = sent().rfind(clear);
    const std::size_t menu = sent().rfind(clear, quit - 1);
    return sent().substr(menu, quit - menu);
  }
};

TEST_F(RecordStoreTest, AMessageAddedByAnotherNodeKeepsItsNumberAndCount) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.what);
    machine.line_.sent.clear();
    std::filesystem::remove_all(dir.File("MAIN"));
    WriteBoard({});
    std::filesystem::create_directories(dir.File("MAIN"));
    std::string cnf = dir.Read("QUARV.CNF");
    cnf[141] = 1;  // nextMessageNumber 1, messageCount 0
    dir.Write("QUARV.CNF", cnf);

    // Node B adds a message after this node has loaded the conference.
    machine.At(0.5, [&] {
      platform::FakeMachine nodeB(dir.path());
      const records::MessageStore b{nodeB.files(), nodeB.clock(), 2};
      records::ConferenceRecord conference = records::LoadConference(nodeB.files(), 0);
      std::int16_t number = 0;
      ASSERT_EQ(records::PrependMessage(b, 0, conference, "From B", {"b"}, number),
                records::RewriteStatus::kDone);
      ASSERT_EQ(number, 1);
    });
    Script(c.typed);
    ASSERT_EQ(Run(), 0);

    // The command's field and node B's two, nothing else.
    std::string expected = cnf.substr(0, 161);
    expected[c.offset] = c.value;
    expected[141] = 2;
    expected[143] = 1;
    EXPECT_EQ(dir.Read("QUARV.CNF").substr(0, 161), expected);
  }
}

TEST_F(RecordStoreTest, AReadOnlyConferenceFileIsReportedAndTheMenuShowsWhatIsStored) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.what);
    machine.line_.sent.clear();
    WriteBoard({});
    const std::string cnf = dir.Read("QUARV.CNF");
    auto disk = std::make_unique<platform::DosFiles>();
    disk->SetDriveRoot(2, dir.path());
    disk->SetHostCurrentDirectory(dir.path());
    disk->SelectDrive(2);
    machine.SetFiles(std::make_unique<ReadOnlyConfig>(std::move(disk)));
    Script(c.typed);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(dir.Read("QUARV.CNF"), cnf);
    EXPECT_NE(
        sent().find(CRLF + " Conference file cannot be written. Nothing saved. " + CRLF + "\a"),
        std::string::npos);
    EXPECT_NE(LastMenu().find(kStyleLine + "Newspaper)" + CRLF), std::string::npos) << LastMenu();
  }
}

}  // namespace
}  // namespace inkpost::core
