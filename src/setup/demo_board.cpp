#include "setup/demo_board.h"

#include <cctype>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/linux/regular_file.h"
#include "setup/config_editor.h"
#include "setup/news_commands.h"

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

struct DemoMessage {
  int conference;
  const char* headline;
  const char* text;
};

// Added oldest first: each goes in front of the others, as A puts it.
constexpr DemoMessage kNews[] = {
    {0, "Ferry timetable",
     "The island ferry leaves at 7, 12 and 17 o'clock on weekdays.\n"
     "On Sundays only the noon ferry runs."},
    {0, "Sysop's chat hours",
     "The sysop is at the console most evenings from 8 to 10.\n"
     "Page with P; F2 on the console answers."},
    {0, "Welcome to Inkpost",
     "This is the demo board's news. E lists and edits it, A adds\n"
     "a message, R rebuilds the bulletins and D shows them.\n"
     "\n"
     "inkpost-setup news list shows the same messages."},
    {1, "Code review night", "Bring your own listing on Thursday; we read it together."},
    {1, "Banner layout", "This conference builds its bulletins in the Banner layout."},
    {2, "For sale: 2400 modem", "External, with its manual and cable. Ask the sysop."},
    {2, "Printer paper layout", "This conference builds its bulletins as printer paper."},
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

// The messages, then every conference's bulletins, as a sysop's R would
// build them. A conference that holds messages already (a demo made again
// with --force) keeps them and gets none: counted is how many got news.
Outcome AddDemoNews(const std::string& directory, int& counted) {
  counted = 0;
  std::ostringstream said;
  for (const auto& c : kConferences) {
    std::ostringstream listed;
    if (Outcome o = ListNews({directory, {c.number}}, listed); !o.ok()) return o;
    if (!listed.str().empty()) continue;
    ++counted;
    for (const DemoMessage& m : kNews) {
      if (m.conference != c.number) continue;
      std::istringstream text(m.text);
      if (Outcome o = AddNews({directory, {m.conference}}, m.headline, text, said); !o.ok())
        return o;
    }
  }
  NewsTarget all{directory, {}};
  for (const auto& c : kConferences) all.conferences.push_back(c.number);
  return RebuildNews(all, said);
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
  if (options.news) {
    int counted = 0;
    if (Outcome o = AddDemoNews(dir.string(), counted); !o.ok()) return o;
    return Done("demo board made in " + dir.string() + ", with news in " + std::to_string(counted) +
                (counted == 1 ? " conference" : " conferences"));
  }
  return Done("demo board made in " + dir.string());
}

}  // namespace inkpost::setup
