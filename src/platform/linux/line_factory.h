// Opens what INKPOST_COMn names: a tty device path, "stdio", or "fd:N".
#pragma once

#include <memory>
#include <string>

#include "platform/line.h"

namespace inkpost::platform {

// Null when the endpoint cannot be opened (the port then counts as absent).
std::unique_ptr<LineEndpoint> OpenLineEndpoint(const std::string& setting);

}  // namespace inkpost::platform
