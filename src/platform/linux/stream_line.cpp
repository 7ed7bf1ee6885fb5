#include "platform/linux/stream_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace inkpost::platform {

namespace {

int MakeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  return flags;
}

bool IsSocket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

StreamLine::StreamLine(int readFd, int writeFd, bool owned)
    : readFd_(readFd),
      writeFd_(writeFd),
      owned_(owned),
      socket_(IsSocket(writeFd)),
      savedReadFlags_(MakeNonBlocking(readFd)),
      savedWriteFlags_(writeFd == readFd ? savedReadFlags_ : MakeNonBlocking(writeFd)) {
  // A pipe's reader that vanishes must show as EPIPE (carrier loss), never
  // end the program; sockets are written with MSG_NOSIGNAL instead.
  if (!socket_) signal(SIGPIPE, SIG_IGN);
}

StreamLine::~StreamLine() {
  Drain();
  if (owned_) {
    close(readFd_);
    if (writeFd_ != readFd_) close(writeFd_);
    return;
  }
  if (savedReadFlags_ >= 0) fcntl(readFd_, F_SETFL, savedReadFlags_);
  if (writeFd_ != readFd_ && savedWriteFlags_ >= 0) fcntl(writeFd_, F_SETFL, savedWriteFlags_);
}

void StreamLine::Drain() {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kCloseDrainMs);
  while (FlushTransmit() && queued_ > sent_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{writeFd_, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0 && errno != EINTR) break;
  }
}

void StreamLine::HangUp() {
  if (!connected_) return;
  connected_ = false;
  sent_ = queued_ = 0;
  pendingResult_ = kNoCarrierResult;
}

std::size_t StreamLine::TakeResult(std::uint8_t* buffer, std::size_t size) {
  const std::size_t n = std::min(size, pendingResult_.size());
  if (n > 0) std::memcpy(buffer, pendingResult_.data(), n);
  pendingResult_.remove_prefix(n);
  return n;
}

std::size_t StreamLine::Receive(std::uint8_t* buffer, std::size_t size) {
  if (size == 0) return 0;
  if (connected_) {
    const ssize_t n = read(readFd_, buffer, size);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n == 0 || !WouldBlock(errno)) HangUp();  // end of file, EIO after a hang-up, ...
  }
  return TakeResult(buffer, size);
}

long StreamLine::WriteSome(const std::uint8_t* data, std::size_t size) {
  return socket_ ? send(writeFd_, data, size, MSG_NOSIGNAL) : write(writeFd_, data, size);
}

std::size_t StreamLine::Transmit(const std::uint8_t* data, std::size_t size) {
  if (!connected_) return size;
  if (size == 1 && queued_ < kQueueSize) {  // the UART hands bytes over one at a time
    queue_[queued_++] = *data;
    return 1;
  }
  if (queued_ + size > kQueueSize) {
    if (!peerFull_) FlushTransmit();
    MakeRoom();
  }
  const std::size_t n = std::min(size, kQueueSize - queued_);
  std::memcpy(queue_.data() + queued_, data, n);
  queued_ += n;
  return n;
}

void StreamLine::MakeRoom() {
  // Only when no more is moved than is freed: a peer that takes a little at
  // a time would otherwise have the whole queue moved for each of its reads.
  if (sent_ == 0 || queued_ - sent_ > sent_) return;
  std::memmove(queue_.data(), queue_.data() + sent_, queued_ - sent_);
  queued_ -= sent_;
  sent_ = 0;
}

bool StreamLine::FlushTransmit() {
  peerFull_ = false;
  while (connected_ && sent_ < queued_) {
    const std::size_t want = queued_ - sent_;
    const long n = WriteSome(queue_.data() + sent_, want);
    if (n > 0) {
      sent_ += static_cast<std::size_t>(n);
      // A short write means the peer is full: asking again would only be refused.
      if (static_cast<std::size_t>(n) < want) {
        peerFull_ = true;
        break;
      }
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && WouldBlock(errno)) {
      peerFull_ = true;
      break;  // the peer is slow; the rest goes at the next flush
    } else {
      HangUp();  // EPIPE, EIO, ECONNRESET: the line is gone
    }
  }
  if (sent_ == queued_) sent_ = queued_ = 0;
  return connected_;
}

}  // namespace inkpost::platform
