#include "platform/linux/tcp_connect.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/linux/stream_line.h"

namespace inkpost::platform {

namespace {

// Long enough for a loaded BBS to accept, short enough that a caller is not kept waiting.
constexpr int kConnectTimeoutMs = 10000;

// -1 with errno set when the connection is not made.
int ConnectOne(const addrinfo& a) {
  const int fd = socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.ai_protocol);
  if (fd < 0) return -1;
  if (connect(fd, a.ai_addr, a.ai_addrlen) == 0) return fd;
  if (errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do {
      ready = poll(&p, 1, kConnectTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    int error = ready == 0 ? ETIMEDOUT : 0;
    socklen_t size = sizeof error;
    if (ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    if (ready > 0 && error == 0) return fd;
    errno = error != 0 ? error : errno;
  }
  const int saved = errno;
  close(fd);
  errno = saved;
  return -1;
}

}  // namespace

std::unique_ptr<LineEndpoint> ConnectTcp(std::string_view address) {
  const std::size_t colon = address.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == address.size()) {
    errno = EINVAL;
    return nullptr;
  }
  std::string host(address.substr(0, colon));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const std::string port(address.substr(colon + 1));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
    errno = EHOSTUNREACH;
    return nullptr;
  }
  int fd = -1;
  for (const addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) fd = ConnectOne(*a);
  const int saved = errno;
  freeaddrinfo(found);
  if (fd < 0) {
    errno = saved;
    return nullptr;
  }
  return std::make_unique<StreamLine>(fd, fd, true);
}

}  // namespace inkpost::platform
