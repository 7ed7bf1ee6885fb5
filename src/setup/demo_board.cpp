#include "setup/demo_board.h"

#include <cctype>
#include <filesystem>
#include <vector>

#include "platform/linux/regular_file.h"
#include "setup/config_editor.h"

namespace inkpost::setup {

namespace {

constexpr int kKovbbsSize = 258;
constexpr int kKovbbsSysopOffset = 0;
constexpr int kKovbbsSysopWidth = 16;
constexpr int kKovbbsPathOffset = 232;
constexpr int kKovbbsPathWidth = 26;

struct DemoConference {
  int number;
  const char* name;
  const char* dir;
  const char* style;
};

constexpr DemoConference kConferences[] = {
    {0, "Main Board", "MAIN", "2"},
    {1, "Programming", "PROG", "4"},
    {2, "Trading Post", "TRADE", "3"},
};

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::string problem;
  return platform::WriteRegularFile(path.string(), platform::WriteMode::kCreate, 0, bytes, problem);
}

std::string Field(const std::string& text, int width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

// The first of the files the demo writes that the directory holds already
// (in any letter case, as the door finds them); empty when none.
std::string BoardFileIn(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> written = {"DOOR.CNF", "DOOR.SYS", "KOVBBS.CNF", "QUARV.CNF"};
  for (const auto& c : kConferences) written.push_back(std::string(c.dir) + "/QUARV.WP");
  const auto upper = [](std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
  };
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it.depth() > 1) continue;
    const std::string relative = upper(it->path().lexically_relative(dir).generic_string());
    for (const std::string& name : written)
      if (relative == name) return it->path().lexically_relative(dir).generic_string();
  }
  return {};
}

}  // namespace

std::string DosPathOf(const std::string& hostPath) {
  std::string dos = "C:";
  for (char c : hostPath) dos += c == '/' ? '\\' : c;
  if (dos == "C:") dos += '\\';
  return dos;
}

Outcome MakeDemoBoard(const std::string& directory, const DemoOptions& options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::absolute(directory).lexically_normal();
  if (const std::string there = BoardFileIn(dir); !there.empty() && !options.force)
    return Refused((dir / there).string() +
                   " is there already: the demo would replace that board (--force to make it "
                   "anyway)");
  fs::create_directories(directory, ec);
  // Relative names keep the board working wherever its directory is moved.
  const std::string dosDir = ".";

  const std::string crlf = "\r\n";
  if (!WriteFile(dir / "DOOR.CNF", dosDir + crlf + "Inkpost Demo BBS" + crlf + "0" + crlf))
    return Failed("cannot write " + (dir / "DOOR.CNF").string());

  std::string kovbbs(kKovbbsSize, ' ');
  kovbbs.replace(kKovbbsSysopOffset, kKovbbsSysopWidth, Field("Demo Sysop", kKovbbsSysopWidth));
  kovbbs.replace(kKovbbsPathOffset, kKovbbsPathWidth, Field(dosDir, kKovbbsPathWidth));
  WriteFile(dir / "KOVBBS.CNF", kovbbs);

  const std::vector<std::string> doorSys = {options.port,
                                            "2400",
                                            "8",
                                            "1",
                                            "N",
                                            "Y",
                                            "Y",
                                            "Y",
                                            "Y",
                                            "Demo Caller",
                                            "Springfield",
                                            "555-0100",
                                            "555-0199",
                                            "SECRET",
                                            "110",
                                            "7",
                                            "12/01/26",
                                            "3600",
                                            std::to_string(options.minutes),
                                            options.graphics ? "GR" : "NG",
                                            "23",
                                            "N",
                                            "1,2,3",
                                            "1",
                                            "12/31/99",
                                            "1",
                                            "Z",
                                            "0",
                                            "0",
                                            "0",
                                            "9999"};
  std::string doorSysText;
  for (const auto& line : doorSys) doorSysText += line + crlf;
  WriteFile(dir / "DOOR.SYS", doorSysText);

  const std::string config = (dir / "QUARV.CNF").string();
  if (Outcome o = CreateConfigFile(config, true); !o.ok()) return o;
  if (Outcome o = SetBoardName(config, "Inkpost Demo BBS"); !o.ok()) return o;
  auto field = [](const std::string& name) { return FindField(name); };
  for (const auto& c : kConferences) {
    fs::create_directories(dir / c.dir, ec);
    const std::vector<FieldChange> changes = {
        {field("name"), c.name},
        {field("dir"), c.dir},
        {field("ansi-bulletin"), "NEWS.ANS"},
        {field("ascii-bulletin"), "NEWS.ASC"},
        {field("ansi-notice"), "NOTICE.ANS"},
        {field("ascii-notice"), "NOTICE.ASC"},
        {field("notice-width"), "60"},
        {field("sysop"), "Demo Sysop"},
        {field("next-message"), "1"},
        {field("style"), c.style},
    };
    if (Outcome o = SetConference(config, c.number, changes); !o.ok()) return o;
  }
  return Done();
}

}  // namespace inkpost::setup
