#include "platform/linux/stream_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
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

long long SteadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

StreamLine::StreamLine(int readFd, int writeFd, bool owned)
    : readFd_(readFd),
      writeFd_(writeFd),
      owned_(owned),
      socket_(IsSocket(writeFd)),
      savedReadFlags_(MakeNonBlocking(readFd)),
      savedWriteFlags_(writeFd == readFd ? savedReadFlags_ : MakeNonBlocking(writeFd)),
      clock_(SteadyMilliseconds) {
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
  while (FlushTransmit() && waiting_ > 0) {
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
  draining_ = false;
  first_ = waiting_ = 0;
  pendingResult_ = kNoCarrierResult;
}

std::size_t StreamLine::TakeResult(std::uint8_t* buffer, std::size_t size) {
  const std::size_t n = std::min(size, pendingResult_.size());
  if (n > 0) std::memcpy(buffer, pendingResult_.data(), n);
  pendingResult_.remove_prefix(n);
  return n;
}

long long StreamLine::WakeAt() const {
  if (!pendingResult_.empty()) return 0;
  return connected_ && waiting_ > 0 ? lastTakenMs_ + kStallMs : -1;
}

bool StreamLine::Stalled() {
  if (!connected_ || waiting_ == 0 || clock_() - lastTakenMs_ < kStallMs) return false;
  HangUp();
  return true;
}

std::size_t StreamLine::Receive(std::uint8_t* buffer, std::size_t size) {
  if (size == 0) return 0;
  Stalled();
  if (connected_) {
    const ssize_t n = read(readFd_, buffer, size);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n == 0 || !WouldBlock(errno)) HangUp();  // end of file, EIO after a hang-up, ...
  }
  return TakeResult(buffer, size);
}

long StreamLine::WriteSome(const iovec* parts, int count) {
  if (!socket_) return writev(writeFd_, parts, count);
  msghdr message{};
  message.msg_iov = const_cast<iovec*>(parts);
  message.msg_iovlen = static_cast<std::size_t>(count);
  return sendmsg(writeFd_, &message, MSG_NOSIGNAL);
}

std::size_t StreamLine::Transmit(const std::uint8_t* data, std::size_t size) {
  if (!connected_) return size;
  if (draining_ && !Refusing()) draining_ = false;
  if (!draining_ && waiting_ + size > capacity_) FlushTransmit();
  if (draining_) return 0;
  const std::size_t n = std::min(size, capacity_ - waiting_);
  if (waiting_ == 0 && n > 0) lastTakenMs_ = clock_();  // nothing was held up before
  const std::size_t end = (first_ + waiting_) % kQueueSize;
  const std::size_t before = std::min(n, kQueueSize - end);  // up to the queue's end
  std::memcpy(queue_.data() + end, data, before);
  std::memcpy(queue_.data(), data + before, n - before);
  waiting_ += n;
  return n;
}

StreamLine::Sent StreamLine::After(Sent state, std::uint8_t byte) {
  constexpr std::uint8_t kEsc = 0x1B, kIac = 0xFF, kFirstVerb = 251, kLastVerb = 254;
  constexpr std::uint8_t kFirstFinal = 0x40, kLastFinal = 0x7E;
  switch (state) {
    case Sent::kText:
      return byte == kEsc ? Sent::kEscape : byte == kIac ? Sent::kIac : Sent::kText;
    case Sent::kEscape:
      return byte == '[' ? Sent::kControlSequence : Sent::kText;
    case Sent::kControlSequence:
      return byte >= kFirstFinal && byte <= kLastFinal ? Sent::kText : Sent::kControlSequence;
    case Sent::kIac:
      return byte >= kFirstVerb && byte <= kLastVerb ? Sent::kIacOption : Sent::kText;
    case Sent::kIacOption:
      return Sent::kText;
  }
  return Sent::kText;
}

// Only the last few bytes of a write can leave a sequence open: the state is
// worked out from those, so that a long display costs no look at each byte.
void StreamLine::NoteWritten(std::size_t from, std::size_t n) {
  if (n > kLongestSequence) {
    from = (from + n - kLongestSequence) % kQueueSize;
    n = kLongestSequence;
    sent_ = Sent::kText;
  }
  for (std::size_t i = 0; i < n; ++i) sent_ = After(sent_, queue_[(from + i) % kQueueSize]);
}

void StreamLine::DropQueue() {
  first_ = waiting_ = 0;
  draining_ = false;
  sent_ = Sent::kText;
}

void StreamLine::DropOutput() {
  std::size_t keep = 0;
  Sent state = sent_;
  for (; state != Sent::kText && keep < waiting_ && keep < kLongestSequence; ++keep)
    state = After(state, queue_[(first_ + keep) % kQueueSize]);
  waiting_ = keep;
  draining_ = false;
  if (waiting_ == 0) first_ = 0;
  // The door cut the sequence itself (a key came while a line waited): CAN
  // ends it on the caller's terminal and shows nothing.
  if (state == Sent::kEscape || state == Sent::kControlSequence) QueueCancel();
}

void StreamLine::QueueCancel() {
  constexpr std::uint8_t kCancel = 0x18;
  Transmit(&kCancel, 1);
}

void StreamLine::StartDraining() {
  if (draining_) return;
  draining_ = true;
  drainingSinceMs_ = clock_();
  peerTook_ = false;
}

bool StreamLine::FlushTransmit() {
  if (Stalled()) return false;
  while (connected_ && waiting_ > 0) {
    const std::size_t head = std::min(waiting_, kQueueSize - first_);
    const iovec parts[] = {{queue_.data() + first_, head}, {queue_.data(), waiting_ - head}};
    const long n = WriteSome(parts, waiting_ > head ? 2 : 1);
    if (n > 0) {
      const auto went = static_cast<std::size_t>(n);
      NoteWritten(first_, went);
      first_ = (first_ + went) % kQueueSize;
      peerTook_ = true;
      lastTakenMs_ = clock_();
      // A short write means the peer is full: asking again would only be refused.
      const bool all = went == waiting_;
      waiting_ -= went;
      if (!all) {
        StartDraining();
        break;
      }
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && WouldBlock(errno)) {
      StartDraining();
      break;  // the peer is slow; the rest goes at the next flush
    } else {
      HangUp();  // EPIPE, EIO, ECONNRESET: the line is gone
    }
  }
  if (waiting_ <= capacity_ / 4) draining_ = false;
  if (waiting_ == 0) first_ = 0;
  return connected_;
}

}  // namespace inkpost::platform
