// What stands behind a serial port: a tty with modem lines, a pty, a socket or
// standard input/output. The emulated UART moves bytes and line states here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace inkpost::platform {

class LineEndpoint {
 public:
  virtual ~LineEndpoint() = default;
  // Speed and format from the divisor latch and the line control register.
  virtual void Configure(long baud, int dataBits, bool evenParity) = 0;
  // True when Configure sets a real speed (a serial device); a pty, a socket
  // or a pipe carries bytes at any speed.
  virtual bool HasSpeed() const { return false; }
  virtual void SetModemControl(bool dtr, bool rts) = 0;
  virtual bool Carrier() = 0;
  virtual bool ClearToSend() = 0;
  // True when CTS and DCD can change at any moment (the modem lines of a
  // real tty): the UART then asks at every modem status read. Otherwise they
  // change only while the endpoint works (a hang-up found by a read or a
  // write), and the UART keeps what it read until it next polls the endpoint.
  virtual bool ModemInputsLive() const { return true; }
  // Takes what the caller has sent, without waiting; 0 when nothing is ready.
  // Once the line has found its end (Ended), what it gives is the modem's
  // result text for the door, never the caller's bytes.
  virtual std::size_t Receive(std::uint8_t* buffer, std::size_t size) = 0;
  // Queues bytes for the caller; returns how many were taken (fewer when blocked).
  virtual std::size_t Transmit(const std::uint8_t* data, std::size_t size) = 0;
  // True while the endpoint takes no new bytes though its descriptor may be
  // writable: a queue letting the peer drain it before it is filled again.
  virtual bool Refusing() const { return false; }
  // Drops what still waits to go to the caller (a stop key ended a
  // display): the endpoint's queue, and what a terminal device holds. An
  // escape sequence begun on the caller's screen is ended first, so that the
  // screen is left sound.
  virtual void DropOutput() {}
  // Pushes queued bytes out; false when the line is gone.
  virtual bool FlushTransmit() = 0;
  // True once the line has found its end, by a read or a write.
  virtual bool Ended() const { return false; }
  // The descriptor to wait on for received bytes, or -1.
  virtual int PollDescriptor() const { return -1; }
  // While output waits in the endpoint's queue: the descriptor that becomes
  // writable when it can move on; otherwise -1.
  virtual int TransmitDescriptor() const { return -1; }
  // A moment (on the monotonic clock, in milliseconds) at which the endpoint
  // has something to report though no descriptor stirs; -1 for none, 0 for
  // at once (an end found by a write, still to be read).
  virtual long long WakeAt() const { return -1; }
  // What stands behind the port, for the call log ("/dev/ttyS0",
  // "stdio (socket)", "tcp:host:port"); empty when nothing is said.
  virtual std::string_view Where() const { return {}; }
  // What asking the caller's terminal found about its character set, for
  // the call log; empty when it was not asked.
  virtual std::string_view TerminalFinding() const { return {}; }
  // The rows of the caller's screen, as the terminal reported them; 0 when
  // it was not asked or gave no answer.
  virtual int ScreenRows() const { return 0; }
};

}  // namespace inkpost::platform
