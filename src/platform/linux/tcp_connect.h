// The connect-out endpoint "tcp:HOST:PORT": a BBS in socket mode listens on
// a local port and waits for the door to connect to it. The connection is
// made at start; a refused or timed-out connection is a port that cannot be
// opened (errno then says which).
#pragma once

#include <memory>
#include <string_view>

#include "platform/line.h"

namespace inkpost::platform {

inline constexpr std::string_view kTcpPrefix = "tcp:";

// address: "HOST:PORT" (an IPv6 host in brackets); null when no connection is made.
std::unique_ptr<LineEndpoint> ConnectTcp(std::string_view address);

}  // namespace inkpost::platform
