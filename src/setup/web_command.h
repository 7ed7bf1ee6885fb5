// The board's web files from the set-up tool: `inkpost-setup web OUT`, and
// the refresh that `news rebuild --web-dir OUT` does after each conference.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "setup/outcome.h"

namespace inkpost::setup {

// Writes the web files of the conferences (every conference set up when
// all) and the index page into outDirectory. What could not be made is a
// warning each; any makes the outcome a failure. baseUrl: where the directory
// is served, for the feeds' links; empty: INKPOST_WEB_URL, else relative links.
Outcome MakeWebFiles(const std::string& boardDirectory, const std::string& outDirectory,
                     const std::vector<int>& conferences, bool all, std::ostream& out,
                     const std::string& baseUrl = {});

// The refresh after a rebuild: what could not be made, one line each.
std::vector<std::string> RefreshWebFiles(const std::string& boardDirectory,
                                         const std::string& outDirectory, int conference,
                                         const std::string& baseUrl = {});

// The site's address: baseUrl, else INKPOST_WEB_URL, else empty.
std::string WebUrl(const std::string& baseUrl);

}  // namespace inkpost::setup
