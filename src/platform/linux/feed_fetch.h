// A feed fetched over HTTP or HTTPS by libcurl, bounded: a time limit on
// the connection and on the whole transfer, a few redirects, a largest body,
// certificates checked, and no scheme but http and https, redirects too.
#pragma once

#include <cstddef>
#include <string>

namespace inkpost::platform {

struct FetchLimits {
  long connectSeconds = 10;
  long totalSeconds = 30;  // the whole transfer, redirects included
  long maxRedirects = 5;
  std::size_t maxBytes = 4 * 1024 * 1024;
};

// Empty when the body was fetched whole; otherwise why not, in one line.
std::string FetchUrl(const std::string& url, const FetchLimits& limits, std::string& body);

}  // namespace inkpost::platform
