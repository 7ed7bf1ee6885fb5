#include "setup/web_command.h"

#include <cstdlib>

#include "builder/rebuild_journal.h"
#include "door/session.h"
#include "platform/linux/ansi_pictures.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/web_directory.h"
#include "records/conference_record.h"
#include "setup/board_files.h"
#include "setup/headless_machine.h"
#include "setup/news_commands.h"
#include "web/web_site.h"

namespace inkpost::setup {

namespace {

struct Site {
  Site(const std::string& boardDirectory, const std::string& outDirectory,
       const std::string& baseUrl)
      : files(BoardFiles(boardDirectory)), directory(outDirectory, WebUrl(baseUrl)) {}
  web::WebTarget target() { return {*files, clock, directory, &pictures}; }

  std::unique_ptr<platform::DosFiles> files;
  platform::LinuxClock clock;
  platform::WebDirectory directory;
  platform::AnsiPictures pictures;
};

// A rebuild cut short is put right before its bulletins are read.
void MendRebuilds(const std::string& boardDirectory, const std::vector<int>& conferences) {
  HeadlessMachine machine(boardDirectory);
  door::Session s(machine);
  for (const int n : conferences) {
    const records::ConferenceRecord record = records::LoadConference(machine.files(), n);
    if (records::ConferenceAvailable(record)) builder::MendInterruptedRebuild(s, record);
  }
}

}  // namespace

std::string WebUrl(const std::string& baseUrl) {
  if (!baseUrl.empty()) return baseUrl;
  const char* set = std::getenv("INKPOST_WEB_URL");
  return set != nullptr ? set : "";
}

Outcome MakeWebFiles(const std::string& boardDirectory, const std::string& outDirectory,
                     const std::vector<int>& conferences, bool all, std::ostream& out,
                     const std::string& baseUrl) {
  Site site(boardDirectory, outDirectory, baseUrl);
  // A conference named on the command line must be there, as for the news
  // commands: a mistyped number is said, not an empty site made.
  for (const int n : all ? std::vector<int>{} : conferences) {
    records::ConferenceRecord record;
    const std::string where = "conference " + std::to_string(n);
    if (records::ReloadConference(*site.files, n, record))
      return Failed("cannot read " + where + " from QUARV.CNF");
    if (!records::ConferenceAvailable(record)) return Refused(where + " is not set up");
  }
  MendRebuilds(boardDirectory, all ? ConferencesSetUp(boardDirectory) : conferences);
  std::vector<std::string> problems;
  if (all) {
    problems = web::RefreshAll(site.target());
  } else {
    for (const int n : conferences) {
      const std::vector<std::string> more = web::RefreshConference(site.target(), n);
      problems.insert(problems.end(), more.begin(), more.end());
    }
  }
  if (problems.empty()) {
    out << "web files written to " << outDirectory << "\n";
    return Done();
  }
  Outcome o = Failed("some web files could not be made");
  o.warnings = std::move(problems);
  return o;
}

std::vector<std::string> RefreshWebFiles(const std::string& boardDirectory,
                                         const std::string& outDirectory, int conference,
                                         const std::string& baseUrl) {
  MendRebuilds(boardDirectory, {conference});
  Site site(boardDirectory, outDirectory, baseUrl);
  return web::RefreshConference(site.target(), conference);
}

}  // namespace inkpost::setup
