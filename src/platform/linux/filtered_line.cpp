#include "platform/linux/filtered_line.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/linux/cursor_probe.h"
#include "platform/linux/linux_clock.h"

namespace inkpost::platform {

namespace {

constexpr std::string_view kFoundUtf8 = "UTF-8 (it answered the cursor probe)";
constexpr std::string_view kFoundCp437 = "code page 437 (it answered the cursor probe)";
constexpr std::string_view kFoundNothing = "code page 437 (no answer to the cursor probe)";

}  // namespace

FilteredLine::FilteredLine(std::unique_ptr<LineEndpoint> line, LineOptions options)
    : line_(std::move(line)), cp437_(options.cp437) {
  if (options.telnet) {
    telnet_.emplace();
    pending_ = TelnetFilter::Opening();
  }
  if (options.utf8) {
    utf8_.emplace();
  } else if (!options.cp437) {
    typed_.emplace();
  }
}

// The UART is never handed more than it asks for: the line is read for the
// room left less what a sequence begun may give back, and the rest of what
// one read decodes to waits in ready_.
std::size_t FilteredLine::Receive(std::uint8_t* buffer, std::size_t size) {
  std::size_t given = std::min(size, ready_.size());
  std::memcpy(buffer, ready_.data(), given);
  ready_.erase(0, given);
  std::array<std::uint8_t, kPendingLimit> raw;
  // A read that only began a sequence gave nothing yet: read on, but no
  // further once there is something to give (the line's end, found by a
  // read, must not overtake the caller's last keys).
  while (given == 0 && ready_.empty() && size > 0) {
    const std::size_t held = typed_ ? typed_->held() : 0;
    const std::size_t n =
        line_->Receive(raw.data(), std::min(size > held ? size - held : 1, raw.size()));
    if (n == 0) return 0;
    decoded_.clear();
    Untelnet(raw.data(), n, decoded_);
    Decode(decoded_);
    given = std::min(size, ready_.size());
    std::memcpy(buffer, ready_.data(), given);
    ready_.erase(0, given);
  }
  return given;
}

void FilteredLine::Untelnet(const std::uint8_t* raw, std::size_t n, std::string& data) {
  if (!telnet_) {
    data.append(reinterpret_cast<const char*>(raw), n);
    return;
  }
  replies_.clear();
  telnet_->Receive(raw, n, data, replies_);
  if (!replies_.empty()) {
    pending_ += replies_;
    PushPending();
  }
}

void FilteredLine::Decode(const std::string& data) {
  if (utf8_) {
    for (char c : data) utf8_->Receive(static_cast<std::uint8_t>(c), ready_);
  } else if (typed_) {
    for (char c : data) typed_->Receive(static_cast<std::uint8_t>(c), ready_);
  } else {
    ready_ += data;
  }
}

void FilteredLine::AskTerminal(int waitMs) {
  CursorProbe probe;
  pending_ += CursorProbe::kQuestions;
  bool alive = FlushTransmit();
  const int fd = line_->PollDescriptor();
  const long long deadline = MonotonicMilliseconds() + waitMs;
  std::string typed;
  std::array<std::uint8_t, kPendingLimit> raw;
  while (alive && fd >= 0 && !probe.Answered()) {
    const long long left = deadline - MonotonicMilliseconds();
    if (left <= 0) break;
    pollfd watched{fd, POLLIN, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const std::size_t n = line_->Receive(raw.data(), raw.size());
    if (n == 0) {
      // A hang-up: the call ends through the UART as ever.
      if (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) break;
      continue;
    }
    decoded_.clear();
    Untelnet(raw.data(), n, decoded_);
    probe.Take(decoded_, typed);
  }
  probe.End(typed);
  switch (probe.finding()) {
    case CursorProbe::Finding::kUtf8:
      finding_ = kFoundUtf8;
      utf8_.emplace();
      typed_.reset();
      break;
    case CursorProbe::Finding::kCp437:
    case CursorProbe::Finding::kNoAnswer:
      finding_ = probe.finding() == CursorProbe::Finding::kCp437 ? kFoundCp437 : kFoundNothing;
      // The answer decides, also over the utf8 option.
      utf8_.reset();
      if (!cp437_) typed_.emplace();
      break;
  }
  pending_ += probe.Removal();
  PushPending();
  Decode(typed);
}

std::size_t FilteredLine::Transmit(const std::uint8_t* data, std::size_t size) {
  std::size_t taken = 0;
  if (utf8_) {
    // UTF-8 never holds the byte 255, so telnet has nothing to double in it.
    for (; taken < size && pending_.size() < kPendingLimit; ++taken) {
      pending_ += Utf8Filter::Encoded(data[taken]);
    }
  } else if (telnet_) {
    for (; taken < size && pending_.size() < kPendingLimit; ++taken) {
      TelnetFilter::Send(data[taken], pending_);
    }
  } else {
    taken = std::min(size, kPendingLimit - std::min(pending_.size(), kPendingLimit));
    pending_.append(reinterpret_cast<const char*>(data), taken);
  }
  PushPending();
  return taken;
}

bool FilteredLine::FlushTransmit() {
  PushPending();
  bool alive = line_->FlushTransmit();
  if (alive && !pending_.empty()) {
    PushPending();
    alive = line_->FlushTransmit();
  }
  return alive;
}

void FilteredLine::PushPending() {
  if (pending_.empty()) return;
  const std::size_t n =
      line_->Transmit(reinterpret_cast<const std::uint8_t*>(pending_.data()), pending_.size());
  pending_.erase(0, n);
}

}  // namespace inkpost::platform
