// Feeds arbitrary bytes, as a damaged or hostile bulletin, to the ANSI to
// HTML conversion. It may not read outside its input; every run of colour it
// opens is closed, and no character of the file can become markup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/ansi_html.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string html =
      inkpost::web::AnsiToHtml(std::string_view(reinterpret_cast<const char*>(data), size));
  int open = 0;
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    const std::string_view tag = std::string_view(html).substr(at);
    if (tag.starts_with("<span class=\"f")) {
      if (open++ != 0) std::abort();
    } else if (tag.starts_with("</span>")) {
      if (--open != 0) std::abort();
    } else {
      std::abort();
    }
  }
  if (open != 0) std::abort();
  return 0;
}
