// Opens what INKPOST_COMn names: an endpoint (a tty device path, "stdio",
// "fd:N" or "tcp:HOST:PORT"), then options after commas ("fd:3,telnet,utf8").
// An "auto" line asks the caller's terminal as it opens, before the door
// sends anything.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line.h"
#include "platform/linux/filtered_line.h"

namespace inkpost::platform {

struct LineSetting {
  std::string endpoint;
  LineOptions options;
};

// Nullopt when an option is not known.
std::optional<LineSetting> ParseLineSetting(std::string_view setting);
// The descriptor an "fd:N" endpoint names; nullopt for other kinds, -1 when N is not a number.
std::optional<int> EndpointDescriptor(std::string_view endpoint);

// Null when the endpoint cannot be opened (the port then counts as absent);
// problem, when given, is then told why if more is known than errno says
// (a descriptor that is not open for both reading and writing).
std::unique_ptr<LineEndpoint> OpenLineEndpoint(const std::string& setting,
                                               std::string* problem = nullptr);

}  // namespace inkpost::platform
