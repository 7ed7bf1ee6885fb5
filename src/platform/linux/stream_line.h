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
// the machine flushes (its idle and flush points). Bytes that wait in the
// queue while the peer takes none of them for kStallMs end the line as a
// hang-up does: a caller who reads nothing is gone that long after the last
// byte the line took, however long the door's sends waited meanwhile. A queue the peer has
// refused takes no new bytes until it has drained to a quarter, or, while
// the peer takes bytes but slowly, until kRefuseMs have passed. Writes never
// raise SIGPIPE: sockets are written with MSG_NOSIGNAL, and OpenLineEndpoint
// ignores the signal for pipes; EPIPE counts as carrier loss.
#pragma once

#include <sys/uio.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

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

  using Clock = long long (*)();  // monotonic milliseconds
  // The clock the queue's refusal is timed by (the steady clock unless set).
  void SetClock(Clock clock) { clock_ = clock; }
  void SetWhere(std::string where) { where_ = std::move(where); }
  std::string_view Where() const override { return where_; }

  void Configure(long, int, bool) override {}
  void SetModemControl(bool, bool) override {}
  bool Carrier() override { return connected_; }
  bool ClearToSend() override { return true; }
  bool ModemInputsLive() const override { return false; }
  bool Refusing() const override {
    return draining_ && (!peerTook_ || clock_() - drainingSinceMs_ < kRefuseMs);
  }
  std::size_t Receive(std::uint8_t* buffer, std::size_t size) override;
  std::size_t Transmit(const std::uint8_t* data, std::size_t size) override;
  bool FlushTransmit() override;
  void DropOutput() override;
  bool Ended() const override { return !connected_; }
  int PollDescriptor() const override { return connected_ ? readFd_ : -1; }
  int TransmitDescriptor() const override { return connected_ && waiting_ > 0 ? writeFd_ : -1; }
  // An end found by a write has no descriptor to tell of it: its result
  // text is due at once; a stall, when its time is up.
  long long WakeAt() const override;

  static constexpr std::string_view kNoCarrierResult = "\r\nNO CARRIER\r\n";
  static constexpr std::size_t kQueueSize = 32768;
  // A serial port's queue, smaller: a modem line's speed is low.
  static constexpr std::size_t kSerialQueueSize = 16384;
  // How long a draining queue refuses bytes at most once the peer has taken
  // some. A peer slower than that gets the door's bytes as it makes room
  // for them, so that a send waits no longer than the peer takes nothing;
  // one that takes nothing leaves the door's bytes refused, as a full queue
  // would.
  static constexpr long long kRefuseMs = 250;
  static constexpr long long kStallMs = 15000;
  // The longest escape sequence whose rest a drop keeps.
  static constexpr std::size_t kLongestSequence = 16;
  // How long the last queued bytes may take to leave when the line closes.
  static constexpr int kCloseDrainMs = 2000;

 protected:
  bool connected() const { return connected_; }
  // The connection is gone: report it once through the received bytes.
  void HangUp();
  // Lets queued bytes leave, waiting at most kCloseDrainMs.
  void Drain();
  // Drops the whole queue: what was written may have been cut anywhere.
  void DropQueue();
  // Queues CAN, which ends an escape sequence cut short on the caller's
  // terminal (ECMA-48) and shows nothing otherwise.
  void QueueCancel();
  int readFd() const { return readFd_; }
  int writeFd() const { return writeFd_; }
  // At most kQueueSize.
  void LimitQueue(std::size_t bytes) { capacity_ = bytes; }

 private:
  std::size_t TakeResult(std::uint8_t* buffer, std::size_t size);
  long WriteSome(const iovec* parts, int count);
  void StartDraining();
  // Ends the line whose queued bytes the peer has not touched for kStallMs.
  bool Stalled();
  // Where the bytes written so far leave the caller's terminal: inside an
  // escape sequence or a telnet command, whose rest a drop keeps.
  enum class Sent : std::uint8_t { kText, kEscape, kControlSequence, kIac, kIacOption };
  static Sent After(Sent state, std::uint8_t byte);
  void NoteWritten(std::size_t from, std::size_t n);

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
  std::size_t capacity_ = kQueueSize;
  // The peer took no more at a try, and the queue has not yet drained to a
  // quarter of its capacity: it takes no new bytes until then, or, once
  // the peer has taken some (peerTook_), for kRefuseMs from
  // drainingSinceMs_ at most. The door
  // then fills it in one go every few writes of the peer's, not a little
  // after each one, and so runs through its own code a few times as
  // seldom while a long text goes out.
  bool draining_ = false;
  long long drainingSinceMs_ = 0;
  bool peerTook_ = false;
  Clock clock_;
  std::string where_;
  Sent sent_ = Sent::kText;
  // When the peer last took bytes of the queue, or the queue began to fill.
  long long lastTakenMs_ = 0;
};

}  // namespace inkpost::platform
