// inkpost-setup: makes, edits and checks the board's files. Exit statuses:
// setup/outcome.h (and the manual page).
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "records/conference_record.h"
#include "setup/board_check.h"
#include "setup/board_files.h"
#include "setup/config_editor.h"
#include "setup/demo_board.h"
#include "setup/kovbbs_file.h"
#include "setup/news_attic.h"
#include "setup/news_commands.h"
#include "setup/news_import.h"
#include "setup/outcome.h"
#include "setup/web_command.h"

namespace {

using inkpost::setup::Outcome;
using inkpost::setup::Status;

// Help at 80 columns: descriptions wrap at a blank into the right column.
class WrappingFormatter : public CLI::Formatter {
 public:
  static constexpr std::size_t kLineWidth = 80;
  static constexpr std::size_t kNameColumn = 26;

  WrappingFormatter() { column_width(kNameColumn); }

  std::string make_option_desc(const CLI::Option* opt) const override {
    return Wrapped(CLI::Formatter::make_option_desc(opt));
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    std::stringstream out;
    CLI::detail::format_help(out, sub->get_display_name(true), Wrapped(sub->get_description()),
                             get_column_width());
    return out.str();
  }

 private:
  static std::string Wrapped(const std::string& text) {
    const std::size_t width = kLineWidth - kNameColumn;
    std::string out;
    std::size_t lineLength = 0;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      if (lineLength > 0 && lineLength + 1 + word.size() > width) {
        out += '\n';
        lineLength = 0;
      } else if (lineLength > 0) {
        out += ' ';
        ++lineLength;
      }
      out += word;
      lineLength += word.size();
    }
    return out;
  }
};

// said: standard output, or nowhere with -q.
int Report(const Outcome& outcome, std::ostream& said) {
  // Names and fields quoted from the board's files may hold any byte.
  if (!outcome.done.empty()) said << inkpost::common::ControlBytesShown(outcome.done) << "\n";
  for (const auto& w : outcome.warnings)
    std::cerr << "inkpost-setup: warning: " << inkpost::common::ControlBytesShown(w) << "\n";
  if (!outcome.message.empty())
    std::cerr << "inkpost-setup: " << inkpost::common::ControlBytesShown(outcome.message) << "\n";
  return static_cast<int>(outcome.status);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace inkpost;
  CLI::App app{"Inkpost set-up: the board's files (QUARV.CNF, a demo board)"};
  app.name("inkpost-setup");  // in the usage lines, however it was started
  app.formatter(std::make_shared<WrappingFormatter>());
  // --version and --file are taken after a command too; subcommands made below inherit it.
  app.fallthrough();
  app.set_version_flag("--version", std::string("inkpost-setup ") + INKPOST_VERSION);
  app.require_subcommand(1);
  std::string file = "QUARV.CNF";
  app.add_option("-f,--file", file, "the configuration file")->capture_default_str();
  std::string boardDir;
  app.add_option("--board", boardDir,
                 "the board directory, as the door's: QUARV.CNF, KOVBBS.CNF and the call log "
                 "there (default: where --file is)");
  bool quiet = false;
  app.add_flag("-q,--quiet", quiet, "say nothing on success; errors and warnings still");

  auto* create =
      app.add_subcommand("create", "make QUARV.CNF: 100 blank conferences and the BBS record");
  bool force = false;
  create->add_flag("--force", force, "make it anew even when it exists");

  auto* show = app.add_subcommand("show", "show conference records and the BBS name");
  std::vector<int> shown;
  show->add_option("conference", shown, "conference numbers (default: those set up)")
      ->check(CLI::Range(0, records::kConferenceCount - 1));

  auto* set = app.add_subcommand("set", "set fields of one conference; others stay as they are");
  int conference = 0;
  set->add_option("conference", conference, "conference number 0-99")
      ->required()
      ->check(CLI::Range(0, records::kConferenceCount - 1));
  std::map<std::string, std::string> values;
  for (const auto& f : setup::ConferenceFields())
    set->add_option(std::string("--") + f.option, values[f.option], f.help);

  auto* board = app.add_subcommand("board", "set the BBS name (record 101)");
  std::string bbsName;
  board->add_option("--name", bbsName, "BBS name, at most 30 characters")->required();

  auto* kovbbs = app.add_subcommand(
      "kovbbs", "make or change KOVBBS.CNF (the sysop, the node lock directory); alone: show it");
  std::string kovbbsFile = "KOVBBS.CNF";
  std::string kovbbsSysop, kovbbsLockDir;
  kovbbs->add_option("--file", kovbbsFile, "the file, beside DOOR.SYS")->capture_default_str();
  kovbbs->add_option("--sysop", kovbbsSysop, "the sysop's name, at most 16 characters");
  kovbbs->add_option("--lock-dir", kovbbsLockDir,
                     "the DOS directory of the node lock files, at most 26 characters");

  auto* demo = app.add_subcommand("demo", "make a local demo board in a directory");
  std::string demoDir;
  setup::DemoOptions demoOptions;
  demo->add_option("directory", demoDir, "where to make it (default: --board)");
  demo->add_option("--minutes", demoOptions.minutes, "the caller's time limit")
      ->check(CLI::Range(0, 32767));
  demo->add_option("--port", demoOptions.port, "DOOR.SYS line 1 (COM0: local, COM1:, COM2:)");
  bool noGraphics = false;
  demo->add_flag("--no-graphics", noGraphics, "a caller without ANSI graphics");
  demo->add_flag("--force", demoOptions.force, "make it even over a board in the directory");
  bool noNews = false;
  demo->add_flag("--no-news", noNews, "no messages and no bulletins: an empty board");

  auto* check = app.add_subcommand(
      "check", "check the whole board as the door will see it; one line per finding");
  std::string checkDir;
  check->add_option("directory", checkDir,
                    "the board directory (default: the one that holds --file)");
  setup::CheckOptions checkOptions;
  check->add_option("--drop-dir", checkOptions.dropDir,
                    "the drop-file directory, as on the door's command line");
  check->add_option("--node", checkOptions.node, "the node number, as on the door's command line")
      ->check(CLI::Range(0, 9999));
  check->add_option("--line", checkOptions.line,
                    "the caller's line, as on the door's command line");
  check->add_option("--console", checkOptions.console,
                    "the sysop's console, as on the door's command line");

  auto* news =
      app.add_subcommand("news", "the news messages, through the same store and lock as the door");
  news->require_subcommand(1);
  int newsConference = 0;
  bool allConferences = false;
  int messageNumber = 0;
  std::string headline;
  auto conferenceOption = [&](CLI::App* command) {
    command->add_option("-c,--conference", newsConference, "conference number 0-99 (default 0)")
        ->check(CLI::Range(0, records::kConferenceCount - 1));
  };
  auto numberArgument = [&](CLI::App* command) {
    command->add_option("number", messageNumber, "the message's number")
        ->required()
        ->check(CLI::Range(-32768, 32767));
  };
  auto* newsList = news->add_subcommand("list", "list the messages: number, date, time, headline");
  conferenceOption(newsList);
  newsList->add_flag("--all", allConferences, "every conference set up");
  auto* newsShow = news->add_subcommand("show", "show one message");
  conferenceOption(newsShow);
  numberArgument(newsShow);
  auto* newsAdd = news->add_subcommand(
      "add", "add a message in front of all others; its text from standard input");
  conferenceOption(newsAdd);
  newsAdd->add_option("--headline", headline, "the headline, at most 25 characters")->required();
  bool strictText = false;
  newsAdd->add_flag("--strict", strictText,
                    "refuse a character that code page 437 lacks, rather than store ?");
  auto* newsDelete = news->add_subcommand("delete", "delete one message");
  conferenceOption(newsDelete);
  numberArgument(newsDelete);
  std::string newsWebDir;
  std::string webUrl;
  newsDelete->add_option("--web-dir", newsWebDir,
                         "then refresh the conference's web files in this directory");
  newsDelete->add_option("--url", webUrl, "where the web directory is served, for the feeds");
  auto* newsDeleted = news->add_subcommand(
      "deleted", "the messages deleted or replaced, kept for the sysop: newest first");
  conferenceOption(newsDeleted);
  auto* newsRestore = news->add_subcommand(
      "restore", "put a deleted message back, under its number or the next free one");
  conferenceOption(newsRestore);
  numberArgument(newsRestore);
  auto* newsRebuild =
      news->add_subcommand("rebuild", "rebuild the bulletin and notice files, as R does");
  conferenceOption(newsRebuild);
  newsRebuild->add_flag("--all", allConferences, "every conference set up");
  std::string rebuildWebDir;
  newsRebuild->add_option("--web-dir", rebuildWebDir,
                          "then refresh the conference's web files in this directory");
  newsRebuild->add_option("--url", webUrl, "where the web directory is served, for the feeds");
  auto* newsExport = news->add_subcommand(
      "export", "the messages as JSON: number, date, time, headline, lines (UTF-8)");
  conferenceOption(newsExport);
  newsExport->add_flag("--all", allConferences, "every conference set up");

  auto* newsImport = news->add_subcommand(
      "import", "add the entries of an Atom or RSS feed not imported before, oldest first");
  conferenceOption(newsImport);
  setup::ImportOptions importOptions;
  newsImport->add_option("source", importOptions.source, "an http:// or https:// URL, a file, or -")
      ->required();
  newsImport->add_flag("--dry-run", importOptions.dryRun, "show what would be added; add nothing");
  newsImport->add_flag("--rebuild", importOptions.rebuild,
                       "then rebuild the bulletin and notice files, when messages were added");
  newsImport->add_option("--web-dir", rebuildWebDir,
                         "then refresh the conference's web files in this directory");
  newsImport->add_option("--url", webUrl, "where the web directory is served, for the feeds");
  newsImport
      ->add_option("--timeout", importOptions.timeoutSeconds,
                   "seconds the fetch may take in all (default 30)")
      ->check(CLI::Range(1, 600));

  auto* webCommand = app.add_subcommand(
      "web", "write the board's web files: pages, pictures and feeds of the news, an index");
  std::string webOut;
  int webConference = 0;
  bool webAll = false;
  webCommand->add_option("directory", webOut, "where the web files go")->required();
  webCommand->add_option("-c,--conference", webConference, "conference number 0-99 (default 0)")
      ->check(CLI::Range(0, records::kConferenceCount - 1));
  webCommand->add_flag("--all", webAll, "every conference set up");
  webCommand->add_option("--url", webUrl,
                         "where the directory is served (https://.../news/): absolute feed links");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    // A word that is no command is told as such, not as a missing command.
    const std::vector<std::string> extra = app.remaining();
    const bool noCommand = std::string_view(e.what()).find("subcommand") != std::string_view::npos;
    if (noCommand && !extra.empty() && !extra.front().starts_with('-')) {
      std::cerr << "inkpost-setup: " << extra.front() << " is not a command (see --help)\n";
      return static_cast<int>(Status::kRefused);
    }
    std::cerr << "inkpost-setup: " << e.what() << " (see --help)\n";
    return static_cast<int>(Status::kRefused);
  }
  std::ostream nowhere(nullptr);
  std::ostream& said = quiet ? nowhere : std::cout;
  const auto Report = [&](const Outcome& outcome) { return ::Report(outcome, said); };

  // --board: the board's own files there; paths given on the line stay
  // where they were typed, as for the door.
  if (!boardDir.empty()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!*demo && !fs::is_directory(boardDir, ec))
      return Report(setup::Refused("--board " + boardDir + " is not a directory"));
    if (app.count("--file") == 0) file = (fs::path(boardDir) / "QUARV.CNF").string();
    if (kovbbs->count("--file") == 0) kovbbsFile = (fs::path(boardDir) / "KOVBBS.CNF").string();
    if (checkDir.empty()) checkDir = boardDir;
    if (checkOptions.dropDir && fs::path(*checkOptions.dropDir).is_relative())
      checkOptions.dropDir = fs::absolute(*checkOptions.dropDir, ec).string();
    if (demoDir.empty()) demoDir = boardDir;
  }

  // A command that works on a board, run outside one, says where it looked.
  if (*news || *webCommand) {
    if (const std::string none = setup::NoBoardHere(setup::BoardDirectoryOf(file)); !none.empty())
      return Report(setup::Failed(none));
  }
  if (*kovbbs) {
    const bool sysopGiven = kovbbs->count("--sysop") > 0;
    const bool lockGiven = kovbbs->count("--lock-dir") > 0;
    if (!sysopGiven && !lockGiven) return Report(setup::ShowKovbbsFile(kovbbsFile, std::cout));
    return Report(setup::WriteKovbbsFile(kovbbsFile,
                                         sysopGiven ? std::optional(kovbbsSysop) : std::nullopt,
                                         lockGiven ? std::optional(kovbbsLockDir) : std::nullopt));
  }
  if (*check) {
    std::vector<std::string> notices;
    const auto findings = setup::CheckBoard(
        checkDir.empty() ? setup::BoardDirectoryOf(file) : checkDir, checkOptions, &notices);
    for (const auto& f : findings) std::cout << inkpost::common::ControlBytesShown(f) << "\n";
    for (const auto& n : notices)
      said << "notice: " << inkpost::common::ControlBytesShown(n) << "\n";
    return static_cast<int>(findings.empty() ? Status::kDone : Status::kFindings);
  }
  if (*webCommand)
    return Report(setup::MakeWebFiles(setup::BoardDirectoryOf(file), webOut, {webConference},
                                      webAll, said, webUrl));
  if (*news) {
    setup::NewsTarget target{setup::BoardDirectoryOf(file), {newsConference}};
    target.webDirectory = *newsDelete ? newsWebDir : rebuildWebDir;
    target.webUrl = setup::WebUrl(webUrl);
    if (allConferences) target.conferences = setup::ConferencesSetUp(target.boardDirectory);
    if (*newsList) return Report(setup::ListNews(target, std::cout));
    if (*newsShow) return Report(setup::ShowNews(target, messageNumber, std::cout));
    if (*newsAdd) {
      return Report(
          setup::AddNews(target, headline, std::cin, said,
                         strictText ? setup::Unmapped::kRefused : setup::Unmapped::kReplaced));
    }
    if (*newsDelete) return Report(setup::DeleteNews(target, messageNumber, said));
    if (*newsDeleted) return Report(setup::ListDeletedNews(target, std::cout));
    if (*newsRestore) return Report(setup::RestoreNews(target, messageNumber, said));
    if (*newsRebuild) return Report(setup::RebuildNews(target, said));
    if (*newsExport) return Report(setup::ExportNews(target, std::cout));
    if (*newsImport) return Report(setup::ImportNews(target, importOptions, std::cout));
  }
  if (*create) return Report(setup::CreateConfigFile(file, force));
  if (*board) return Report(setup::SetBoardName(file, bbsName));
  if (*demo) {
    if (demoDir.empty())
      return Report(setup::Refused("demo: name the directory to make it in (or give --board)"));
    demoOptions.graphics = !noGraphics;
    demoOptions.news = !noNews;
    return Report(setup::MakeDemoBoard(demoDir, demoOptions));
  }
  if (*set) {
    std::vector<setup::FieldChange> changes;
    for (const auto& f : setup::ConferenceFields())
      if (set->count(std::string("--") + f.option)) changes.push_back({&f, values[f.option]});
    if (changes.empty()) return Report(setup::Refused("set: name at least one field (see --help)"));
    return Report(setup::SetConference(file, conference, changes));
  }
  if (*show) {
    if (Outcome o = setup::ShowBoard(file, std::cout); !o.ok()) return Report(o);
    if (shown.empty()) {
      for (int n = 0; n < records::kConferenceCount; ++n) {
        std::string bytes;
        if (!setup::ReadRecord(file, n + 1, bytes).ok()) break;
        if (bytes.find_first_not_of(' ', 0) < 25) shown.push_back(n);
      }
    }
    for (int n : shown)
      if (Outcome o = setup::ShowConference(file, n, std::cout); !o.ok()) return Report(o);
  }
  return 0;
}
