// The caller's line endpoints on real descriptors: a pty pair as a modem
// line without modem lines, a socket pair as an inherited connection.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/linux/line_factory.h"
#include "platform/linux/stream_line.h"
#include "platform/linux/tty_line.h"

namespace inkpost::platform {
namespace {

constexpr char kNoCarrier[] = "\r\nNO CARRIER\r\n";

// Reads what is there within a short time.
std::string ReadAvailable(int fd, int waitMs = 200) {
  std::string got;
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN)) {
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    waitMs = 20;
  }
  return got;
}

std::string ReceiveAll(LineEndpoint& line, std::size_t want) {
  std::string got;
  for (int tries = 0; tries < 200 && got.size() < want; ++tries) {
    std::uint8_t buf[64];
    const std::size_t n = line.Receive(buf, sizeof buf);
    got.append(reinterpret_cast<char*>(buf), n);
    if (n == 0) usleep(1000);
  }
  return got;
}

void Send(LineEndpoint& line, const std::string& bytes) {
  ASSERT_EQ(line.Transmit(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            bytes.size());
}

struct PtyTest : ::testing::Test {
  PtyTest() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    slavePath = ptsname(master);
  }
  ~PtyTest() override {
    if (master >= 0) close(master);
  }
  int master;
  std::string slavePath;
};

TEST_F(PtyTest, BytesGoBothWaysUnchangedAndInOrder) {
  auto line = OpenLineEndpoint(slavePath);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->Carrier());
  EXPECT_TRUE(line->ClearToSend());
  EXPECT_GE(line->PollDescriptor(), 0);
  std::uint8_t nothing[4];
  EXPECT_EQ(line->Receive(nothing, sizeof nothing), 0u);
  EXPECT_TRUE(line->Carrier()) << "nothing typed yet is no end of file";
  const std::string typed("ab\r\n\x03\x1b[21~\x00\xff", 13);  // no line discipline in between
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  EXPECT_EQ(ReceiveAll(*line, typed.size()), typed);
  const std::string shown("line\n\r\x00\xfe", 8);
  Send(*line, shown);
  EXPECT_EQ(ReadAvailable(master, 50), "") << "queued until a flush";
  EXPECT_TRUE(line->FlushTransmit());
  EXPECT_EQ(ReadAvailable(master), shown);
}

TEST_F(PtyTest, DeviceIsRawWithoutHangupOnCloseAndTakesTheUartSpeed) {
  auto line = TtyLine::Open(slavePath);
  ASSERT_NE(line, nullptr);
  line->Configure(2400, 7, true);
  const int fd = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
  termios t{};
  ASSERT_EQ(tcgetattr(fd, &t), 0);
  EXPECT_EQ(t.c_cflag & HUPCL, 0u);
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  // A pty keeps 8 bits without parity whatever it is told; the speed it keeps.
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  line->SetModemControl(true, true);  // a pty has no modem lines: nothing happens
  close(fd);
}

TEST_F(PtyTest, HangUpReportsNoCarrierOnceThenDropsOutput) {
  auto line = OpenLineEndpoint(slavePath);
  ASSERT_NE(line, nullptr);
  close(master);
  master = -1;
  EXPECT_EQ(ReceiveAll(*line, sizeof kNoCarrier - 1), kNoCarrier);
  EXPECT_FALSE(line->Carrier());
  EXPECT_EQ(line->PollDescriptor(), -1) << "a hung-up line must not wake the idle wait for ever";
  std::uint8_t buf[8];
  EXPECT_EQ(line->Receive(buf, sizeof buf), 0u);
  Send(*line, "into the void");
  EXPECT_FALSE(line->FlushTransmit());
}

TEST_F(PtyTest, PeerThatDoesNotReadFillsTheQueueAndBlocksTransmit) {
  auto line = OpenLineEndpoint(slavePath);
  ASSERT_NE(line, nullptr);
  const std::string chunk(4096, 'x');
  std::size_t taken = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::size_t n =
        line->Transmit(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size());
    taken += n;
    if (n < chunk.size()) break;
  }
  EXPECT_LT(taken, 1000u * chunk.size()) << "the line took bytes nobody reads";
  EXPECT_TRUE(line->Carrier()) << "a slow peer is no lost carrier";
  std::string got;
  while (got.size() < taken) {
    const std::string more = ReadAvailable(master);
    if (more.empty()) break;
    got += more;
    line->FlushTransmit();
  }
  EXPECT_EQ(got.size(), taken) << "nothing taken was lost";
}

// A peer that reads a little at a time: the queue wraps round many times,
// in the middle of runs and of partial writes, and every byte comes in order.
TEST_F(PtyTest, SlowPeerGetsEveryByteInOrderOnAPtyAndASocket) {
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += std::to_string(i * 7919) + ",";
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  struct Case {
    std::string setting;
    int peer;
  } cases[] = {{slavePath, master}, {"fd:" + std::to_string(pair[0]), pair[1]}};
  for (const auto& c : cases) {
    auto line = OpenLineEndpoint(c.setting);
    ASSERT_NE(line, nullptr) << c.setting;
    std::string got;
    std::size_t at = 0;
    while (got.size() < text.size()) {
      // As much as the line takes, in runs of odd sizes; then a little read.
      for (std::size_t n = 1; n > 0 && at < text.size(); at += n) {
        n = line->Transmit(reinterpret_cast<const std::uint8_t*>(text.data() + at),
                           std::min<std::size_t>(777, text.size() - at));
      }
      pollfd p{c.peer, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) break;
      char buf[1000];
      const ssize_t n = read(c.peer, buf, sizeof buf);
      ASSERT_GT(n, 0) << c.setting;
      got.append(buf, static_cast<std::size_t>(n));
      ASSERT_TRUE(line->FlushTransmit()) << c.setting;
    }
    EXPECT_TRUE(got == text) << c.setting << ": " << got.size() << " of " << text.size();
  }
  close(pair[0]);
  close(pair[1]);
}

long long fakeNowMs = 0;

// Once refused, the queue waits for the peer to take three quarters of it,
// then takes that much again at once; nothing is lost or reordered. A peer
// slower than that gets bytes again after a moment, one that takes nothing
// never. On a pipe, which makes room for the writer as soon as its reader
// takes a page.
TEST(StreamLineTest, RefusedLineTakesBytesAgainOnlyWhenAQuarterIsLeft) {
  std::string text;
  for (long long i = 0; text.size() < 400000; ++i) text += std::to_string(i * 104729) + ";";
  int typed[2];
  int shown[2];
  ASSERT_EQ(pipe(typed), 0);
  ASSERT_EQ(pipe(shown), 0);
  StreamLine line(typed[0], shown[1], true);
  line.SetClock([] { return fakeNowMs; });
  const int peer = shown[0];
  auto transmit = [&](std::size_t& at) {
    std::size_t taken = 0;
    for (std::size_t n = 1; n > 0 && at < text.size(); at += n, taken += n) {
      n = line.Transmit(reinterpret_cast<const std::uint8_t*>(text.data() + at),
                        std::min<std::size_t>(300, text.size() - at));
    }
    return taken;
  };
  std::string got;
  auto take = [&](std::size_t most) {
    pollfd p{peer, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(peer, buf, std::min(most, sizeof buf));
    if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    return n > 0;
  };
  std::size_t at = 0;
  transmit(at);
  ASSERT_TRUE(line.Refusing()) << "the peer reads nothing yet";
  // The peer takes a quarter of the queue: room, but not enough.
  while (got.size() < StreamLine::kQueueSize / 4 && take(StreamLine::kQueueSize / 4 - got.size())) {
  }
  ASSERT_TRUE(line.FlushTransmit());
  fakeNowMs += StreamLine::kRefuseMs - 1;
  EXPECT_TRUE(line.Refusing());
  EXPECT_EQ(transmit(at), 0u) << "a draining queue took bytes";
  fakeNowMs += 1;
  EXPECT_FALSE(line.Refusing()) << "a slow peer is kept waiting no longer";
  EXPECT_GE(transmit(at) + 300, StreamLine::kQueueSize / 4) << "the room it made";
  EXPECT_TRUE(line.Refusing()) << "a new refusal, timed from now";
  int refills = 0;
  while (got.size() < text.size() && take(700)) {
    ASSERT_TRUE(line.FlushTransmit());
    const bool refusing = line.Refusing();
    const std::size_t taken = transmit(at);
    if (refusing) {
      ASSERT_EQ(taken, 0u) << "a draining queue took bytes";
    } else if (at < text.size()) {
      ASSERT_GE(taken + 300, StreamLine::kQueueSize * 3 / 4) << "all but a run that did not fit";
      ++refills;
    }
  }
  EXPECT_TRUE(got == text) << got.size() << " of " << text.size();
  EXPECT_GE(refills, 4);
  // A peer that takes nothing leaves the door's bytes refused, however long.
  at = 0;
  transmit(at);
  fakeNowMs += 100 * StreamLine::kRefuseMs;
  EXPECT_TRUE(line.Refusing());
  EXPECT_EQ(transmit(at), 0u);
  close(typed[1]);
  close(peer);
}

// Timed from the last byte the peer took, not from when a send began to wait.
TEST(StreamLineTest, QueuedBytesThePeerTakesNoneOfForTheStallTimeEndTheLine) {
  int typed[2];
  int shown[2];
  ASSERT_EQ(pipe(typed), 0);
  ASSERT_EQ(pipe(shown), 0);
  StreamLine line(typed[0], shown[1], true);
  line.SetClock([] { return fakeNowMs; });
  const std::string block(4096, 'x');
  auto fill = [&] {
    while (line.Transmit(reinterpret_cast<const std::uint8_t*>(block.data()), block.size()) > 0) {
    }
  };
  fill();
  EXPECT_EQ(line.WakeAt(), fakeNowMs + StreamLine::kStallMs) << "timed from the queue's start";
  fakeNowMs += StreamLine::kStallMs - 1;
  char buf[4096];
  ASSERT_GT(read(shown[0], buf, sizeof buf), 0);  // the peer takes a little, late
  EXPECT_TRUE(line.FlushTransmit());
  fill();
  fakeNowMs += StreamLine::kStallMs - 1;
  EXPECT_TRUE(line.FlushTransmit()) << "timed anew from the byte taken";
  EXPECT_TRUE(line.Carrier());
  fakeNowMs += 1;
  EXPECT_FALSE(line.FlushTransmit());
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.WakeAt(), 0) << "the end is still to be read";
  EXPECT_EQ(ReceiveAll(line, sizeof kNoCarrier - 1), kNoCarrier);
  close(typed[1]);
  close(shown[0]);
}

TEST_F(PtyTest, ClosingTheLineSendsWhatIsStillQueued) {
  auto line = OpenLineEndpoint(slavePath);
  ASSERT_NE(line, nullptr);
  Send(*line, "Returning to Test BBS.\r\n");
  line.reset();
  EXPECT_EQ(ReadAvailable(master), "Returning to Test BBS.\r\n");
}

TEST(LineFactoryTest, SpecsThatNameNoUsableLine) {
  const char* settings[] = {
      "", "/nonexistent/ttyS9", "/dev/null", "fd:", "fd:x", "fd:3x", "fd:-1", "fd:987"};
  for (const char* setting : settings) EXPECT_EQ(OpenLineEndpoint(setting), nullptr) << setting;
}

TEST(LineFactoryTest, InheritedSocketCarriesBytesAndItsCloseIsCarrierLoss) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  {
    auto line = OpenLineEndpoint("fd:" + std::to_string(pair[0]));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(write(pair[1], "hi", 2), 2);
    EXPECT_EQ(ReceiveAll(*line, 2), "hi");
    Send(*line, "ho");
    EXPECT_TRUE(line->FlushTransmit());
    EXPECT_EQ(ReadAvailable(pair[1]), "ho");
    shutdown(pair[1], SHUT_RD);
    Send(*line, "x");
    line->FlushTransmit();  // EPIPE, and no SIGPIPE ends the test
    close(pair[1]);
    EXPECT_EQ(ReceiveAll(*line, sizeof kNoCarrier - 1), kNoCarrier);
    EXPECT_FALSE(line->Carrier());
  }
  EXPECT_NE(fcntl(pair[0], F_GETFD), -1) << "an inherited descriptor stays open";
  EXPECT_EQ(fcntl(pair[0], F_GETFL) & O_NONBLOCK, 0) << "and gets its flags back";
  close(pair[0]);
}

// The end reaches the UART as the modem's result text whatever state the
// caller's last bytes left a filter in, and whether a read or a write found it.
TEST(LineFactoryTest, TheEndIsToldThroughEveryFilterInEveryState) {
  const std::string subnegotiationBegun = "\xff\xfa\x1f" + std::string(1, '\0');
  struct Case {
    const char* options;
    std::string last;  // the caller's last bytes
    bool foundByWrite;
  };
  const Case cases[] = {
      {",telnet", subnegotiationBegun, false},
      {",telnet", subnegotiationBegun, true},
      {",telnet,utf8", subnegotiationBegun, false},
      {",telnet", "\xff", false},
      {",utf8", "\xc3", false},
      {"", "\xc3", true},
      {",cp437", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + (c.foundByWrite ? ", found by a write" : ""));
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    auto line = OpenLineEndpoint("fd:" + std::to_string(pair[0]) + c.options);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(write(pair[1], c.last.data(), c.last.size()), static_cast<ssize_t>(c.last.size()));
    std::string got = ReceiveAll(*line, 1);  // the caller's last bytes are read
    close(pair[1]);
    if (c.foundByWrite) {
      Send(*line, "menu");
      EXPECT_FALSE(line->FlushTransmit());
      EXPECT_EQ(line->WakeAt(), 0) << "no descriptor tells of it";
    }
    got += ReceiveAll(*line, got.size() + sizeof kNoCarrier - 1);
    ASSERT_GE(got.size(), sizeof kNoCarrier - 1) << got;
    EXPECT_EQ(got.substr(got.size() - (sizeof kNoCarrier - 1)), kNoCarrier);
    EXPECT_FALSE(line->Carrier());
    EXPECT_EQ(line->WakeAt(), -1) << "told once";
    line.reset();
    close(pair[0]);
  }
}

TEST(LineFactoryTest, PipeWriterGoneIsCarrierLossWithoutSignal) {
  int in[2];
  int out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  {
    StreamLine line(in[0], out[1], false);
    close(out[0]);
    Send(line, "x");
    EXPECT_FALSE(line.FlushTransmit());
    EXPECT_FALSE(line.Carrier());
  }
  close(in[0]);
  close(in[1]);
  close(out[1]);
}

}  // namespace
}  // namespace inkpost::platform
