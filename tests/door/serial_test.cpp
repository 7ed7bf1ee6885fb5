// The serial driver against the emulated UART and 8259 of the fake machine.
#include "door/serial.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc_ports.h"
#include "support/door_session_fixture.h"

namespace inkpost::door {
namespace {

using Write = std::pair<std::uint16_t, std::uint8_t>;

// The PC's ports with a log of every write and vector access.
class RecordingPorts : public platform::Ports {
 public:
  explicit RecordingPorts(platform::FakeMachine& m) : inner_([&m](int i) { return m.line(i); }) {}
  std::uint8_t In(std::uint16_t port) override { return inner_.In(port); }
  void Out(std::uint16_t port, std::uint8_t value) override {
    writes.emplace_back(port, value);
    inner_.Out(port, value);
  }
  platform::InterruptHandler GetVector(int vector) override {
    ++vectorAccesses;
    return inner_.GetVector(vector);
  }
  void SetVector(int vector, platform::InterruptHandler handler) override {
    ++vectorAccesses;
    inner_.SetVector(vector, std::move(handler));
  }
  std::vector<Write> writes;
  int vectorAccesses = 0;

 private:
  platform::PcPorts inner_;
};

class SerialTest : public testing::DoorSessionTest {
 protected:
  RecordingPorts& Record() {
    auto ports = std::make_unique<RecordingPorts>(machine);
    RecordingPorts& r = *ports;
    machine.SetPorts(std::move(ports));
    return r;
  }
  // Lets the machine idle until the caller's bytes are all in the buffer.
  void Deliver(const std::string& bytes) {
    machine.line_.incoming += bytes;
    for (int i = 0; i < 1000 && !machine.line_.incoming.empty(); ++i) machine.Idle(0);
    ASSERT_TRUE(machine.line_.incoming.empty());
  }
  int Buffered() const {
    return (s.serial.head - s.serial.tail + SerialState::kBufferSize) % SerialState::kBufferSize;
  }
};

TEST_F(SerialTest, OpenProgramsFifoModemControlInterruptEnableAndThe8259) {
  struct Case {
    int index;
    std::uint16_t base;
    int vector;
    std::uint8_t mask;
  } cases[] = {{0, 0x3F8, 0x0C, 0xA8}, {1, 0x2F8, 0x0B, 0xB0}};
  for (const auto& c : cases) {
    platform::FakeMachine m(dir.path());
    Session fresh(m);
    auto ports = std::make_unique<RecordingPorts>(m);
    RecordingPorts& r = *ports;
    m.SetPorts(std::move(ports));
    ASSERT_EQ(SerialOpen(fresh, c.index, 2400, 0, 0), 0);
    const std::vector<Write> expected = {
        {c.base + 2, 0xC1}, {c.base + 4, 0x0B}, {c.base + 1, 0x01}, {0x21, c.mask}};
    EXPECT_EQ(r.writes, expected) << c.index;
    EXPECT_TRUE(r.GetVector(c.vector)) << "handler installed";
    EXPECT_TRUE(m.line_.dtr && m.line_.rts);
    EXPECT_TRUE(fresh.serial.open);
    r.SetVector(c.vector, nullptr);
  }
}

TEST_F(SerialTest, SetLineProgramsTheDivisorLatchAndLineControl) {
  struct Case {
    std::int32_t speed;
    int parity;
    int dataBits;
    std::uint8_t low, high, lineControl;
  } cases[] = {
      {300, 0, 8, 0x80, 0x01, 0x03},    {1200, 0, 8, 0x60, 0x00, 0x03},
      {2400, 1, 7, 0x30, 0x00, 0x1A},   {4800, 0, 5, 0x18, 0x00, 0x00},
      {9600, 1, 8, 0x0C, 0x00, 0x1B},   {19200, 0, 6, 0x06, 0x00, 0x01},
      {38400, 0, 8, 0x03, 0x00, 0x03},  {57600, 0, 8, 0x02, 0x00, 0x03},
      {115200, 0, 8, 0x01, 0x00, 0x03},
  };
  RecordingPorts& r = Record();
  for (const auto& c : cases) {
    ASSERT_EQ(SerialOpen(s, 0, c.speed, 0, 0), 0);
    r.writes.clear();
    ASSERT_EQ(SerialSetLine(s, c.parity, c.dataBits), 0) << c.speed;
    const std::vector<Write> expected = {
        {0x3FB, 0x80}, {0x3F8, c.low}, {0x3F9, c.high}, {0x3FB, c.lineControl}};
    EXPECT_EQ(r.writes, expected) << c.speed;
    EXPECT_EQ(machine.line_.baud, c.speed);
    SerialClose(s);
  }
}

TEST_F(SerialTest, SetLineRefusesBadArgumentsAndUnlistedSpeeds) {
  struct Case {
    std::int32_t speed;
    int parity;
    int dataBits;
  } cases[] = {{14400, 0, 8}, {0, 0, 8},    {2400, 2, 8}, {2400, -1, 8},
               {2400, 0, 4},  {2400, 0, 9}, {110, 0, 8},  {230400, 0, 8}};
  RecordingPorts& r = Record();
  for (const auto& c : cases) {
    ASSERT_EQ(SerialOpen(s, 0, c.speed, 0, 0), 0);
    r.writes.clear();
    EXPECT_EQ(SerialSetLine(s, c.parity, c.dataBits), 2) << c.speed << " " << c.dataBits;
    EXPECT_TRUE(r.writes.empty()) << "nothing programmed";
  }
}

TEST_F(SerialTest, ALineWithoutASpeedTakesAnySpeedTheDropFileNames) {
  machine.line_.hasSpeed = false;  // a pty or a socket
  RecordingPorts& r = Record();
  for (std::int32_t speed : {14400, 28800, 230400}) {
    ASSERT_EQ(SerialOpen(s, 0, speed, 0, 0), 0);
    r.writes.clear();
    ASSERT_EQ(SerialSetLine(s, 0, 8), 0) << speed;
    const std::vector<Write> expected = {
        {0x3FB, 0x80}, {0x3F8, 0x01}, {0x3F9, 0x00}, {0x3FB, 0x03}};
    EXPECT_EQ(r.writes, expected) << speed;
    SerialClose(s);
  }
  ASSERT_EQ(SerialOpen(s, 0, 0, 0, 0), 0);
  EXPECT_EQ(SerialSetLine(s, 0, 8), 2) << "no speed at all is still refused";
}

TEST_F(SerialTest, OpenRefusesBadPortsWithoutTouchingAVector) {
  struct Case {
    int index;
    int line;
    std::uint16_t base;
  } cases[] = {
      {2, 0, 0},      // what DoorStartup passes for the third port
      {3, 0, 0},      // and for the fourth
      {2, 1, 0x3E8},  // line below 2
      {3, 8, 0x2E8},  // line above 7
      {2, 4, 0x3E8},  // a good line, but no UART answers there
      {4, 4, 0x3F8}, {-1, 4, 0x3F8},
  };
  RecordingPorts& r = Record();
  for (const auto& c : cases) {
    EXPECT_EQ(SerialOpen(s, c.index, 2400, c.line, c.base), 1) << c.index << " " << c.line;
    EXPECT_EQ(r.vectorAccesses, 0);
    EXPECT_FALSE(s.serial.open);
    EXPECT_EQ(SerialSetLine(s, 0, 8), 1) << "nothing answers where the refused open pointed";
  }
}

TEST_F(SerialTest, ThirdPortAtAGivenAddressUsesTheGivenLine) {
  RecordingPorts& r = Record();
  ASSERT_EQ(SerialOpen(s, 2, 2400, 5, 0x3F8), 0);
  EXPECT_TRUE(r.GetVector(0x0D));
  EXPECT_EQ(r.writes.back(), (Write{0x21, 0x98}));  // 0xB8 with bit 5 cleared
  r.SetVector(0x0D, nullptr);
}

TEST_F(SerialTest, PortWithoutEndpointIsRefused) {
  machine.SetPorts(std::make_unique<platform::PcPorts>([](int) { return nullptr; }));
  EXPECT_EQ(SerialOpen(s, 0, 2400, 0, 0), 1);
  EXPECT_EQ(SerialSetLine(s, 0, 8), 1);
}

TEST_F(SerialTest, ReceivedBytesArriveInOrderThroughTheInterrupt) {
  ConnectCaller();
  EXPECT_EQ(SerialRxEmpty(s), 1);
  const std::string bytes("Hello, \xff\x00world", 13);
  Deliver(bytes);
  EXPECT_EQ(SerialRxEmpty(s), 0);
  std::string got;
  for (int b; (b = SerialReadByte(s)) != -1;) got += static_cast<char>(b);
  EXPECT_EQ(got, bytes);
  Deliver("again");
  EXPECT_EQ(SerialReadByte(s), 'a') << "the interrupt is back on after a read";
}

TEST_F(SerialTest, ReadOnEmptyBufferLeavesHeadAndTail) {
  ConnectCaller();
  Deliver("xy");
  SerialReadByte(s);
  SerialReadByte(s);
  const auto head = s.serial.head;
  const auto tail = s.serial.tail;
  EXPECT_EQ(SerialReadByte(s), -1);
  EXPECT_EQ(SerialRxEmpty(s), 1);
  EXPECT_EQ(s.serial.head, head);
  EXPECT_EQ(s.serial.tail, tail);
}

TEST_F(SerialTest, TwelveHundredthByteDropsTheOldest) {
  ConnectCaller();
  std::string bytes;
  for (int i = 0; i < 1200; ++i) bytes += static_cast<char>(i % 250);
  Deliver(bytes.substr(0, 1199));
  EXPECT_EQ(Buffered(), 1199) << "1199 fit";
  Deliver(bytes.substr(1199));
  EXPECT_EQ(Buffered(), 1199);
  EXPECT_EQ(SerialReadByte(s), 1) << "byte 0 was dropped";
  std::string rest;
  for (int b; (b = SerialReadByte(s)) != -1;) rest += static_cast<char>(b);
  EXPECT_EQ(rest, bytes.substr(2));
}

TEST_F(SerialTest, ReadingWhenNotOpenGivesMinusOne) {
  machine.line_.carrier = false;
  EXPECT_EQ(SerialReadByte(s), -1);
  EXPECT_EQ(SerialRxEmpty(s), 1);
}

TEST_F(SerialTest, CloseWhenNeverOpenedDoesNothing) {
  RecordingPorts& r = Record();
  SerialClose(s);
  EXPECT_TRUE(r.writes.empty());
  EXPECT_EQ(r.vectorAccesses, 0);
}

TEST_F(SerialTest, CloseRestoresVectorAndMaskAndLeavesModemControl) {
  RecordingPorts& r = Record();
  int before = 0;
  r.SetVector(0x0C, [&before] { ++before; });
  ConnectCaller();
  r.writes.clear();
  SerialClose(s);
  const std::vector<Write> expected = {{0x3F9, 0x00}, {0x3FA, 0x00}, {0x21, 0xB8}};
  EXPECT_EQ(r.writes, expected);
  r.GetVector(0x0C)();
  EXPECT_EQ(before, 1) << "the saved vector is back";
  EXPECT_EQ(r.In(0x3FC), 0x0B);
  EXPECT_TRUE(machine.line_.dtr && machine.line_.rts);
}

TEST_F(SerialTest, SendsEveryByteInOrder) {
  ConnectCaller();
  SerialSend(s, std::string("AT\x00\xff\r\n", 6));
  SerialSendByte(s, 0x141);  // the low byte only
  EXPECT_EQ(sent(), std::string("AT\x00\xff\r\nA", 7));
}

TEST_F(SerialTest, NothingIsSentWhenNotOpen) {
  machine.line_.carrier = false;
  SerialSend(s, "x");
  SerialSendByte(s, 'y');
  EXPECT_EQ(sent(), "");
}

TEST_F(SerialTest, CarrierIsTestedByAnEmptySendAndByReads) {
  struct Case {
    const char* what;
    void (*run)(Session&);
  } cases[] = {
      {"empty send", [](Session& x) { SerialSend(x, ""); }},
      {"send byte", [](Session& x) { SerialSendByte(x, 'a'); }},
      {"read on empty buffer", [](Session& x) { SerialReadByte(x); }},
  };
  for (const auto& c : cases) {
    platform::FakeMachine m(dir.path());
    Session fresh(m);
    fresh.door.doorBbsName = "Test BBS";
    ASSERT_EQ(SerialOpen(fresh, 0, 2400, 0, 0), 0);
    m.line_.carrier = false;
    EXPECT_EQ(SerialRxEmpty(fresh), 1) << "does not test the carrier";
    EXPECT_EQ(ExitStatus(fresh, [&] { c.run(fresh); }), 0) << c.what;
    EXPECT_NE(m.video().RowText(2).find("Lost Carrier!"), std::string::npos) << c.what;
    EXPECT_TRUE(fresh.door.localMode);
    EXPECT_EQ(m.line_.sent, "") << c.what;
  }
}

TEST_F(SerialTest, SendThatStallsEndsInLostCarrier) {
  struct Case {
    const char* what;
    bool cts;
    bool peerReads;
  } cases[] = {{"CTS held off", false, true}, {"peer stopped reading", true, false}};
  for (const auto& c : cases) {
    platform::FakeMachine m(dir.path());
    Session fresh(m);
    ASSERT_EQ(SerialOpen(fresh, 0, 2400, 0, 0), 0);
    ASSERT_EQ(SerialSetLine(fresh, 0, 8), 0);
    SerialSend(fresh, "ok");
    m.line_.cts = c.cts;
    // A line that takes nothing more but keeps its carrier.
    class Deaf : public platform::FakeLine {
     public:
      std::size_t Transmit(const std::uint8_t*, std::size_t) override { return 0; }
    };
    Deaf deaf;
    if (!c.peerReads) {
      m.SetPorts(std::make_unique<platform::PcPorts>(
          [&deaf](int i) -> platform::LineEndpoint* { return i == 0 ? &deaf : nullptr; }));
    }
    const long long start = m.clock_.millis();
    EXPECT_EQ(ExitStatus(fresh, [&] { SerialSend(fresh, "xy"); }), 0) << c.what;
    const long long waited = m.clock_.millis() - start;
    EXPECT_GE(waited, 15000) << c.what;
    EXPECT_LT(waited, 17000) << c.what << " (the limit plus the one-second farewell pause)";
    EXPECT_NE(m.video().RowText(2).find("Lost Carrier!"), std::string::npos) << c.what;
  }
}

TEST_F(SerialTest, ASendOnAFullLineSleepsUntilTheLineTakesBytesAgain) {
  ConnectCaller();
  SerialSend(s, "ok");
  machine.line_.full = true;
  machine.At(5, [this] { machine.line_.full = false; });
  const long long start = machine.clock_.millis();
  SerialSend(s, "xyz");
  EXPECT_EQ(sent(), "okxyz");
  EXPECT_EQ(machine.clock_.millis() - start, 5000);
  // One wait for the line, not a spin of sleeps or status reads.
  EXPECT_EQ(machine.outputWaits, 1);
  EXPECT_EQ(machine.sleepCalls, 0);
  EXPECT_EQ(machine.idleCalls, 0);
}

TEST_F(SerialTest, ALongTextReachesTheLineInRunsWithEveryByteInOrder) {
  // A line that takes at most 100 bytes a call, counting the calls.
  class Chunky : public platform::FakeLine {
   public:
    std::size_t Transmit(const std::uint8_t* data, std::size_t size) override {
      ++calls;
      return FakeLine::Transmit(data, std::min<std::size_t>(size, 100));
    }
    int calls = 0;
  } chunky;
  machine.SetPorts(std::make_unique<platform::PcPorts>(
      [&chunky](int i) -> platform::LineEndpoint* { return i == 0 ? &chunky : nullptr; }));
  ASSERT_EQ(SerialOpen(s, 0, 2400, 0, 0), 0);
  std::string text;
  for (int i = 0; i < 3000; ++i) text += static_cast<char>(i % 251);
  SerialSend(s, text);
  EXPECT_EQ(chunky.sent, text);
  EXPECT_LT(chunky.calls, 100) << "not a call per byte";
}

TEST_F(SerialTest, CallerBytesAreTakenWhileALongTextIsSent) {
  ConnectCaller();
  machine.line_.incoming = "typed ahead";
  SerialSend(s, std::string(6000, '.'));
  EXPECT_EQ(sent().size(), 6000u);
  EXPECT_EQ(SerialReadByte(s), 't');
}

}  // namespace
}  // namespace inkpost::door
