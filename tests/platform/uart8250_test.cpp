// The emulated UART behind PcPorts: registers as the 16550A datasheet has
// them, and the rules for delivering its receive interrupt.
#include "platform/uart8250.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_machine.h"
#include "platform/pc_ports.h"

namespace inkpost::platform {
namespace {

constexpr std::uint16_t kCom1 = 0x3F8;
constexpr std::uint16_t kCom2 = 0x2F8;
enum Offset : std::uint16_t {
  kData = 0,
  kIer = 1,
  kIir = 2,
  kLcr = 3,
  kMcr = 4,
  kLsr = 5,
  kMsr = 6,
  kScr = 7
};

struct UartTest : ::testing::Test {
  FakeLine line;
  PcPorts ports{[this](int i) -> LineEndpoint* { return i == 0 ? &line : nullptr; }};
  std::uint8_t In(std::uint16_t offset) { return ports.In(kCom1 + offset); }
  void Out(std::uint16_t offset, std::uint8_t v) { ports.Out(kCom1 + offset, v); }
  void SetDivisor(std::uint16_t divisor, std::uint8_t lineControl) {
    Out(kLcr, 0x80);
    Out(kData, divisor & 0xFF);
    Out(kIer, divisor >> 8);
    Out(kLcr, lineControl);
  }
};

TEST_F(UartTest, NoEndpointOrNoPortReadsOpenBusEverywhere) {
  for (std::uint16_t offset = 0; offset < 8; ++offset) {
    EXPECT_EQ(ports.In(kCom2 + offset), 0xFF) << offset;  // COM2 has no endpoint here
    EXPECT_EQ(ports.In(0x3E8 + offset), 0xFF) << offset;  // no UART decoded at all
  }
  ports.Out(kCom2 + kScr, 0x55);
  EXPECT_EQ(ports.In(kCom2 + kScr), 0xFF);
}

TEST_F(UartTest, ResetStateAndScratch) {
  EXPECT_EQ(In(kLsr), 0x60);  // THR and transmitter empty
  EXPECT_EQ(In(kIir), 0x01);  // nothing pending, no FIFOs
  EXPECT_EQ(In(kIer), 0x00);
  Out(kScr, 0xA5);
  EXPECT_EQ(In(kScr), 0xA5);
}

TEST_F(UartTest, DivisorLatchOverlaysDataAndInterruptEnable) {
  Out(kIer, 0x01);
  Out(kLcr, 0x80);
  Out(kData, 0x80);
  Out(kIer, 0x01);
  EXPECT_EQ(In(kData), 0x80);
  EXPECT_EQ(In(kIer), 0x01);
  EXPECT_EQ(line.baud, 0) << "nothing applied while the latch is open";
  Out(kLcr, 0x03);
  EXPECT_EQ(In(kIer), 0x01) << "the real IER again";
  EXPECT_EQ(line.baud, 300);  // 115200 / 0x0180
  EXPECT_EQ(line.dataBits, 8);
}

TEST_F(UartTest, DivisorAndLineControlConfigureTheEndpoint) {
  struct Case {
    std::uint16_t divisor;
    std::uint8_t lineControl;
    long baud;
    int dataBits;
    bool even;
  } cases[] = {
      {384, 0x1A, 300, 7, true},    // even parity, 7 bits
      {3, 0x03, 38400, 8, false},   // no parity, 8 bits
      {12, 0x00, 9600, 5, false},   // 5 bits
      {6, 0x0A, 19200, 7, false},   // odd parity is passed on as none
      {96, 0x3A, 1200, 7, false},   // stick parity as well
      {1, 0x07, 115200, 8, false},  // two stop bits do not change the format
  };
  for (const auto& c : cases) {
    SetDivisor(c.divisor, c.lineControl);
    EXPECT_EQ(line.baud, c.baud) << c.divisor;
    EXPECT_EQ(line.dataBits, c.dataBits) << c.divisor;
    EXPECT_EQ(line.evenParity, c.even) << c.divisor;
    EXPECT_EQ(In(kLcr), c.lineControl);
  }
}

TEST_F(UartTest, ReceiveFifoHoldsSixteenAndLeavesTheRestInTheEndpoint) {
  Out(kIir, 0xC1);
  EXPECT_EQ(In(kIir), 0xC1) << "FIFO bits report enabled";
  line.incoming = "ABCDEFGHIJKLMNOPQRST";
  ports.Service();
  EXPECT_EQ(line.incoming, "QRST");
  std::string got;
  while (In(kLsr) & 0x01) got += static_cast<char>(In(kData));
  EXPECT_EQ(got, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(In(kData), 'P') << "an empty FIFO repeats the last byte";
  ports.Service();
  EXPECT_EQ(line.incoming, "");
}

TEST_F(UartTest, TheCallersBytesWaitInTheEndpointUntilTheProgramWritesToThePort) {
  line.incoming = "q";
  ports.Service();
  // A presence test reads the data register first: it must not take the key.
  EXPECT_EQ(In(kData), 0x00);
  EXPECT_EQ(In(kLsr), 0x60);
  EXPECT_EQ(In(kLcr), 0x00);
  EXPECT_EQ(line.incoming, "q");
  Out(kIir, 0xC1);  // the FIFOs go on, which clears them
  ports.Service();
  EXPECT_EQ(In(kLsr) & 0x01, 0x01);
  EXPECT_EQ(In(kData), 'q');
}

TEST_F(UartTest, WithoutFifoOneByteWaitsAtATime) {
  EXPECT_EQ(In(kLsr), 0x60) << "first access: the port comes into use";
  Out(kLcr, 0x03);
  line.incoming = "XY";
  ports.Service();
  EXPECT_EQ(line.incoming, "Y");
  EXPECT_EQ(In(kData), 'X');
  EXPECT_EQ(In(kLsr) & 0x01, 0);
}

TEST_F(UartTest, FifoControlClearsReceivedBytes) {
  Out(kIir, 0xC1);
  line.incoming = "abc";
  ports.Service();
  Out(kIir, 0xC3);  // clear receive FIFO, stay enabled
  EXPECT_EQ(In(kLsr) & 0x01, 0);
  line.incoming = "d";
  ports.Service();
  Out(kIir, 0x00);  // switching the FIFOs off clears them too
  EXPECT_EQ(In(kLsr) & 0x01, 0);
  EXPECT_EQ(In(kIir), 0x01);
}

TEST_F(UartTest, TransmitHoldingRegisterStaysFullWhileTheEndpointRefuses) {
  Out(kData, 'a');
  EXPECT_EQ(line.sent, "a");
  line.carrier = false;  // the fake endpoint then takes nothing
  Out(kData, 'b');
  EXPECT_EQ(In(kLsr) & 0x60, 0);
  line.carrier = true;
  EXPECT_EQ(In(kLsr) & 0x60, 0x60) << "the read retried the held byte";
  EXPECT_EQ(line.sent, "ab");
}

TEST_F(UartTest, InterruptIdentification) {
  Out(kIir, 0xC1);  // trigger level 14
  Out(kIer, 0x01);
  EXPECT_EQ(In(kIir), 0xC1);
  line.incoming = "12345";
  ports.Service();
  EXPECT_EQ(In(kIir), 0xCC) << "below the trigger level: character time-out";
  line.incoming = "6789ABCDEFGH";
  ports.Service();
  EXPECT_EQ(In(kIir), 0xC4) << "at the trigger level: received data";
  Out(kIir, 0xC3);
  Out(kIer, 0x02);
  EXPECT_EQ(In(kIir), 0xC2) << "enabling the THRE interrupt with THR empty raises it";
  EXPECT_EQ(In(kIir), 0xC1) << "reading IIR acknowledged it";
  Out(kData, 'z');
  EXPECT_EQ(In(kIir), 0xC2);
  Out(kIer, 0x08);
  line.cts = false;
  ports.Service();
  EXPECT_EQ(In(kIir), 0xC0) << "modem status change";
  EXPECT_EQ(In(kMsr) & 0x01, 0x01);
  EXPECT_EQ(In(kIir), 0xC1) << "reading MSR cleared it";
}

TEST_F(UartTest, ModemStatusFollowsTheEndpointWithDeltas) {
  EXPECT_EQ(In(kMsr), 0xB0);  // DCD, DSR, CTS
  line.carrier = false;
  EXPECT_EQ(In(kMsr), 0x38);  // DCD gone, its delta set
  EXPECT_EQ(In(kMsr), 0x30);
  line.cts = false;
  line.carrier = true;
  EXPECT_EQ(In(kMsr), 0xA9);
}

// A pty, socket or stdio line: its carrier changes only while the endpoint
// works, so the UART asks it again only when it next polls the endpoint.
struct QuietLine : FakeLine {
  bool ModemInputsLive() const override { return false; }
  int carrierQuestions = 0;
  bool Carrier() override {
    ++carrierQuestions;
    return carrier;
  }
};

TEST(UartQuietLineTest, ModemStatusIsKeptUntilTheEndpointIsPolledAgain) {
  QuietLine line;
  PcPorts ports{[&line](int i) -> LineEndpoint* { return i == 0 ? &line : nullptr; }};
  ports.Out(kCom1 + kMcr, 0x0B);
  EXPECT_EQ(ports.In(kCom1 + kMsr) & 0x80, 0x80);
  const int asked = line.carrierQuestions;
  for (int i = 0; i < 100; ++i) ports.In(kCom1 + kMsr);
  EXPECT_EQ(line.carrierQuestions, asked);  // no question per read
  line.carrier = false;
  EXPECT_EQ(ports.In(kCom1 + kMsr) & 0x80, 0x80);
  ports.Service();
  EXPECT_EQ(ports.In(kCom1 + kMsr) & 0x88, 0x08);  // DCD gone, and its delta
}

TEST_F(UartTest, ModemControlDrivesDtrAndRtsOnlyOnChange) {
  Out(kMcr, 0x0B);
  EXPECT_TRUE(line.dtr);
  EXPECT_TRUE(line.rts);
  EXPECT_EQ(In(kMcr), 0x0B);
  Out(kMcr, 0x02);
  EXPECT_FALSE(line.dtr);
  EXPECT_TRUE(line.rts);
}

TEST_F(UartTest, LoopbackEchoesAndMirrorsModemControl) {
  Out(kMcr, 0x0B);
  Out(kMcr, 0x1F);
  EXPECT_EQ(In(kMsr) & 0xF0, 0xF0);
  Out(kMcr, 0x10);
  EXPECT_EQ(In(kMsr) & 0xF0, 0x00);
  EXPECT_TRUE(line.dtr) << "loopback leaves the real DTR up";
  Out(kData, 'L');
  EXPECT_EQ(line.sent, "");
  EXPECT_EQ(In(kLsr) & 0x01, 0x01);
  EXPECT_EQ(In(kData), 'L');
}

// Interrupt delivery: the handler runs only when IER, OUT2, the 8259 mask
// and an installed vector all allow it.
struct DeliveryCase {
  const char* name;
  std::uint8_t ier;
  std::uint8_t mcr;
  std::uint8_t mask;
  bool vector;
  int expected;
};

class DeliveryTest : public UartTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliveryTest, HandlerRunsOnlyWhenEverythingAllows) {
  const DeliveryCase& c = GetParam();
  int calls = 0;
  if (c.vector) {
    ports.SetVector(0x0C, [&] {
      ++calls;
      while (In(kLsr) & 0x01) In(kData);
      ports.Out(0x20, 0x20);
    });
  }
  Out(kIer, c.ier);
  Out(kMcr, c.mcr);
  ports.Out(0x21, c.mask);
  line.incoming = "x";
  ports.Service();
  EXPECT_EQ(calls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, DeliveryTest,
                         ::testing::Values(DeliveryCase{"allowed", 0x01, 0x0B, 0xA8, true, 1},
                                           DeliveryCase{"receiveInterruptOff", 0x00, 0x0B, 0xA8,
                                                        true, 0},
                                           DeliveryCase{"out2Off", 0x01, 0x03, 0xA8, true, 0},
                                           DeliveryCase{"lineMasked", 0x01, 0x0B, 0xB8, true, 0},
                                           DeliveryCase{"noVector", 0x01, 0x0B, 0xA8, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UartTest, NoSecondInterruptBeforeEndOfInterruptNorInsideTheHandler) {
  int calls = 0;
  int depth = 0;
  int deepest = 0;
  bool sendEoi = false;
  ports.SetVector(0x0C, [&] {
    ++calls;
    deepest = std::max(deepest, ++depth);
    In(kData);
    line.incoming += "more";  // arrives while the handler runs
    In(kLsr);
    In(kMsr);
    if (sendEoi) ports.Out(0x20, 0x20);
    --depth;
  });
  Out(kIer, 0x01);
  Out(kMcr, 0x0B);
  ports.Out(0x21, 0xA8);
  line.incoming = "a";
  ports.Service();
  EXPECT_EQ(calls, 1);
  ports.Service();
  EXPECT_EQ(calls, 1) << "still in service: no end of interrupt yet";
  EXPECT_EQ(ports.pic().InService(4), true);
  ports.Out(0x20, 0x20);
  sendEoi = true;
  ports.Service();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(deepest, 1);
  EXPECT_FALSE(ports.pic().InService(4));
}

TEST_F(UartTest, VectorsAreKeptAndGivenBack) {
  EXPECT_FALSE(ports.GetVector(0x0B));
  int hits = 0;
  ports.SetVector(0x0B, [&] { ++hits; });
  ports.GetVector(0x0B)();
  EXPECT_EQ(hits, 1);
}

// Counts the looks at what the caller typed, each a system call on Linux.
struct CountingLine : FakeLine {
  std::size_t Receive(std::uint8_t* buffer, std::size_t size) override {
    ++receives;
    return FakeLine::Receive(buffer, size);
  }
  int receives = 0;
};

TEST(UartSendTest, LongSendsLookAtTheCallerAsOftenAsTheClockAllows) {
  const std::string text(64 * 1024, 'x');
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  struct Case {
    bool clock;
    long long stepMs;  // the clock's advance between sends of 4 KB
    int receivesAtMost, receivesAtLeast;
  } cases[] = {
      {false, 0, 200, 100},  // as the byte-by-byte status reads would: every 512 bytes
      {true, 0, 1, 1},       // a fast line: one look while no time passes
      {true, 1, 16, 16},     // and one a millisecond
  };
  for (const auto& c : cases) {
    CountingLine line;
    long long now = 5000;
    auto lines = [&](int i) -> LineEndpoint* { return i == 0 ? &line : nullptr; };
    PcPorts ports = c.clock ? PcPorts(lines, [&] { return now; }) : PcPorts(lines);
    for (std::size_t at = 0; at < text.size(); now += c.stepMs) {
      // A send stops at each look; the driver goes on as it does after a
      // byte that found the port busy: that byte alone, then a new run.
      for (const std::size_t end = at + 4096; at < end;) {
        const std::size_t sent = ports.SendWhileReady(kCom1, bytes + at, end - at);
        at += sent;
        if (sent == 0) ports.Out(kCom1, bytes[at++]);
      }
    }
    EXPECT_EQ(line.sent, text);
    EXPECT_LE(line.receives, c.receivesAtMost) << c.clock << " " << c.stepMs;
    EXPECT_GE(line.receives, c.receivesAtLeast) << c.clock << " " << c.stepMs;
  }
}

}  // namespace
}  // namespace inkpost::platform
