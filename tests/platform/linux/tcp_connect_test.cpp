// The connect-out endpoint against a listener on 127.0.0.1: bytes both ways
// once connected; a refused connection opens nothing and says so.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/linux/line_factory.h"

namespace inkpost::platform {
namespace {

// A listening socket on a free loopback port.
int Listen(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), size) != 0 || listen(fd, 1) != 0) return -1;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  port = ntohs(a.sin_port);
  return fd;
}

TEST(TcpConnectTest, ConnectsToTheBbsListenerAndCarriesBytesBothWays) {
  int port = 0;
  const int listener = Listen(port);
  ASSERT_GE(listener, 0);
  std::unique_ptr<LineEndpoint> line = OpenLineEndpoint("tcp:127.0.0.1:" + std::to_string(port));
  ASSERT_NE(line, nullptr);
  const int bbs = accept(listener, nullptr, nullptr);
  ASSERT_GE(bbs, 0);
  const std::string hello = "menu\r\n";
  ASSERT_EQ(line->Transmit(reinterpret_cast<const std::uint8_t*>(hello.data()), hello.size()),
            hello.size());
  ASSERT_TRUE(line->FlushTransmit());
  char got[16] = {};
  ASSERT_EQ(read(bbs, got, sizeof got), static_cast<ssize_t>(hello.size()));
  EXPECT_EQ(std::string(got, hello.size()), hello);
  ASSERT_EQ(write(bbs, "a", 1), 1);
  std::uint8_t key = 0;
  for (int tries = 0; tries < 1000 && line->Receive(&key, 1) == 0; ++tries) usleep(1000);
  EXPECT_EQ(key, 'a');
  EXPECT_TRUE(line->Carrier());
  close(bbs);
  close(listener);
}

TEST(TcpConnectTest, ARefusedConnectionOrABadAddressOpensNothing) {
  int port = 0;
  const int listener = Listen(port);
  ASSERT_GE(listener, 0);
  close(listener);  // nobody listens there now
  errno = 0;
  EXPECT_EQ(OpenLineEndpoint("tcp:127.0.0.1:" + std::to_string(port)), nullptr);
  EXPECT_EQ(errno, ECONNREFUSED);
  for (const char* bad : {"tcp:127.0.0.1", "tcp::5000", "tcp:127.0.0.1:"}) {
    EXPECT_EQ(OpenLineEndpoint(bad), nullptr) << bad;
  }
}

}  // namespace
}  // namespace inkpost::platform
