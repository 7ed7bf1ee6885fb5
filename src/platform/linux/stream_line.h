// A caller's line on plain descriptors (standard input/output, an inherited
// socket or pipe): bytes both ways, no modem lines. CTS always reads on; the
// carrier reads on until end of file, a hang-up or a failed read or write.
//
// When the carrier goes, the line hands the door the modem's result text
// CR LF "NO CARRIER" CR LF, as a Hayes modem reports a lost connection, so
// that a door waiting for a key reads a byte and finds the carrier gone.
// Output after that is dropped, as a UART sends into a dead line.
//
// Output is queued and written in batches: when the queue is full, and when
// the machine flushes (its idle and flush points). Writes never raise
// SIGPIPE: sockets are written with MSG_NOSIGNAL, and OpenLineEndpoint
// ignores the signal for pipes; EPIPE counts as carrier loss.
#pragma once

#include <sys/uio.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/line.h"

namespace inkpost::platform {

class StreamLine : public LineEndpoint {
 public:
  // Made non-blocking for the line's life; owned descriptors are closed at
  // the end, others get their file status flags back.
  StreamLine(int readFd, int writeFd, bool owned);
  ~StreamLine() override;
  StreamLine(const StreamLine&) = delete;
  StreamLine& operator=(const StreamLine&) = delete;

  void Configure(long, int, bool) override {}
  void SetModemControl(bool, bool) override {}
  bool Carrier() override { return connected_; }
  bool ClearToSend() override { return true; }
  bool ModemInputsLive() const override { return false; }
  std::size_t Receive(std::uint8_t* buffer, std::size_t size) override;
  std::size_t Transmit(const std::uint8_t* data, std::size_t size) override;
  bool FlushTransmit() override;
  int PollDescriptor() const override { return connected_ ? readFd_ : -1; }
  int TransmitDescriptor() const override { return connected_ && waiting_ > 0 ? writeFd_ : -1; }

  static constexpr std::string_view kNoCarrierResult = "\r\nNO CARRIER\r\n";
  static constexpr std::size_t kQueueSize = 16384;
  // How long the last queued bytes may take to leave when the line closes.
  static constexpr int kCloseDrainMs = 2000;

 protected:
  bool connected() const { return connected_; }
  // The connection is gone: report it once through the received bytes.
  void HangUp();
  // Lets queued bytes leave, waiting at most kCloseDrainMs.
  void Drain();
  int readFd() const { return readFd_; }

 private:
  std::size_t TakeResult(std::uint8_t* buffer, std::size_t size);
  long WriteSome(const iovec* parts, int count);

  int readFd_;
  int writeFd_;
  bool owned_;
  bool socket_;
  int savedReadFlags_;
  int savedWriteFlags_;
  bool connected_ = true;
  std::string_view pendingResult_;
  // A ring: the waiting_ bytes from first_ on, wrapping at its end; they
  // leave in one write whether or not they wrap.
  std::array<std::uint8_t, kQueueSize> queue_;  // not zero-filled: only the waiting part is read
  std::size_t first_ = 0;
  std::size_t waiting_ = 0;
  // The peer took no more at the last try: new bytes only join the queue
  // until a flush (at the wait that sees the line writable) finds room.
  bool peerFull_ = false;
};

}  // namespace inkpost::platform
