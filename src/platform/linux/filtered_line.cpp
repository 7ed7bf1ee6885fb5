#include "platform/linux/filtered_line.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/linux/cursor_probe.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/stream_line.h"

namespace inkpost::platform {

namespace {

constexpr std::string_view kFoundUtf8 = "UTF-8 (it answered the cursor probe)";
constexpr std::string_view kFoundCp437 = "code page 437 (it answered the cursor probe)";
constexpr std::string_view kFoundNothing = "code page 437 (no answer to the cursor probe)";

}  // namespace

FilteredLine::FilteredLine(std::unique_ptr<LineEndpoint> line, LineOptions options,
                           std::function<long long()> clock)
    : line_(std::move(line)),
      cp437_(options.cp437),
      clock_(clock ? std::move(clock) : MonotonicMilliseconds) {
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
// room less what a sequence begun may give back, and the rest of what one
// read decodes to waits in ready_.
std::size_t FilteredLine::Receive(std::uint8_t* buffer, std::size_t size) {
  if (HeldBack()) return TakeNoCarrier(buffer, size);
  std::size_t given = GiveReady(buffer, size);
  if (given > 0 || size == 0) return given;
  std::array<std::uint8_t, kPendingLimit> raw;
  std::size_t n = 0;
  // A read that only began a character reads on for the rest of it (a few
  // bytes), but no further: the line's end, found by a read, must not
  // overtake the caller's last keys, and a flood must not keep the door here.
  do {
    const std::size_t held = Held();
    n = line_->Receive(raw.data(), std::min(size > held ? size - held : 1, raw.size()));
    if (n == 0) break;
    if (line_->Ended()) {
      TakeEnd(raw.data(), n);
      return GiveReady(buffer, size);
    }
    decoded_.clear();
    Untelnet(raw.data(), n, decoded_);
    Decode(decoded_);
    given = GiveReady(buffer, size);
  } while (given == 0 && Begun() && !HoldsInputBack());
  if (Held() == 0) {
    heldSinceMs_ = -1;
  } else if (n > 0 || heldSinceMs_ < 0) {
    heldSinceMs_ = clock_();
  } else if (given == 0 && clock_() - heldSinceMs_ >= kTypedHoldMs) {
    // Nothing followed: a CP437 caller's box or Greek character, not UTF-8.
    typed_->Release(ready_);
    heldSinceMs_ = -1;
    given = GiveReady(buffer, size);
  }
  return given;
}

void FilteredLine::TakeEnd(const std::uint8_t* text, std::size_t n) {
  if (typed_) typed_->Release(ready_);
  heldSinceMs_ = -1;
  ready_.append(reinterpret_cast<const char*>(text), n);
}

std::size_t FilteredLine::GiveReady(std::uint8_t* buffer, std::size_t size) {
  const std::size_t n = std::min(size, ready_.size());
  std::memcpy(buffer, ready_.data(), n);
  ready_.erase(0, n);
  return n;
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
  const long long deadline = clock_() + waitMs;
  std::string typed;
  std::string ended;  // the line's end, found while the answers were awaited
  std::array<std::uint8_t, kAskReadLimit> raw;
  std::size_t read = 0;
  // No more than the answers need is read: a caller who floods the line
  // meanwhile is read on later as everywhere, into the bounded ring.
  while (alive && fd >= 0 && !probe.Answered() && read < kAskReadLimit) {
    const long long left = deadline - clock_();
    if (left <= 0) break;
    pollfd watched{fd, POLLIN, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const std::size_t n = line_->Receive(raw.data(), kAskReadLimit - read);
    read += n;
    if (n > 0 && line_->Ended()) {
      ended.append(reinterpret_cast<const char*>(raw.data()), n);
      break;
    }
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
  screenRows_ = probe.ScreenRows();
  if (probe.finding() == CursorProbe::Finding::kUtf8) {
    finding_ = kFoundUtf8;
    utf8_.emplace();
    typed_.reset();
  } else {
    finding_ = probe.finding() == CursorProbe::Finding::kCp437 ? kFoundCp437 : kFoundNothing;
    // The answer decides, also over the utf8 option.
    utf8_.reset();
    if (!cp437_) typed_.emplace();
  }
  pending_ += probe.Removal();
  PushPending();
  Decode(typed);
  if (!ended.empty()) TakeEnd(reinterpret_cast<const std::uint8_t*>(ended.data()), ended.size());
}

std::size_t FilteredLine::Transmit(const std::uint8_t* data, std::size_t size) {
  if (gone_) return size;
  std::size_t taken = 0;
  // Bytes are taken while fewer than kPendingLimit wait, each whole.
  const std::size_t limit = sent_ + kPendingLimit;
  if (utf8_) {
    // UTF-8 never holds the byte 255, so telnet has nothing to double in it.
    taken = Utf8Filter::SendRun(data, size, pending_, limit);
  } else if (telnet_) {
    taken = TelnetFilter::SendRun(data, size, pending_, limit);
  } else if (Unsent() == 0) {
    // Nothing to turn and nothing waiting before them: the bytes go as they are, uncopied.
    taken = line_->Transmit(data, size);
    NoteSent(taken);
    return taken;
  } else {
    taken = std::min(size, kPendingLimit - std::min(Unsent(), kPendingLimit));
    pending_.append(reinterpret_cast<const char*>(data), taken);
  }
  PushPending();
  return taken;
}

bool FilteredLine::FlushTransmit() {
  if (gone_) return false;
  PushPending();
  bool alive = line_->FlushTransmit();
  if (alive && Unsent() > 0) {
    PushPending();
    alive = line_->FlushTransmit();
  }
  return alive;
}

void FilteredLine::PushPending() {
  if (Unsent() == 0) return;
  const std::size_t n =
      line_->Transmit(reinterpret_cast<const std::uint8_t*>(pending_.data()) + sent_, Unsent());
  sent_ += n;
  // What went is dropped from the front only once a limit's worth has gone,
  // never a little at each send.
  if (sent_ == pending_.size()) {
    pending_.clear();
    sent_ = 0;
  } else if (sent_ >= kPendingLimit) {
    pending_.erase(0, sent_);
    sent_ = 0;
  }
  NoteSent(n);
}

void FilteredLine::NoteSent(std::size_t n) {
  if (n > 0) stalledSinceMs_ = -1;
  if (HoldsInputBack() && stalledSinceMs_ < 0) stalledSinceMs_ = clock_();
}

bool FilteredLine::HeldBack() {
  if (gone_) return true;
  if (!HoldsInputBack()) return false;
  PushPending();
  if (!HoldsInputBack()) return false;
  if (clock_() - stalledSinceMs_ >= kStalledReaderMs) {
    gone_ = true;
    noCarrier_ = StreamLine::kNoCarrierResult;
    pending_.clear();
    sent_ = 0;
  }
  return true;
}

long long FilteredLine::WakeAt() const {
  // Once gone, what is left to tell is the end itself; no descriptor says so.
  if (gone_) return noCarrier_.empty() ? -1 : 0;
  if (!ready_.empty() && line_->Ended()) return 0;
  long long at = stalledSinceMs_ >= 0 ? stalledSinceMs_ + kStalledReaderMs : -1;
  const long long line = line_->WakeAt();
  if (line >= 0) at = at < 0 ? line : std::min(at, line);
  if (heldSinceMs_ >= 0) {
    const long long release = heldSinceMs_ + kTypedHoldMs;
    at = at < 0 ? release : std::min(at, release);
  }
  return at;
}

// The caller is told as a modem tells a lost connection, so that a door
// waiting for a key finds the carrier gone.
std::size_t FilteredLine::TakeNoCarrier(std::uint8_t* buffer, std::size_t size) {
  const std::size_t n = std::min(size, noCarrier_.size());
  if (n == 0) return 0;  // an empty view may have no data to copy from
  std::memcpy(buffer, noCarrier_.data(), n);
  noCarrier_.remove_prefix(n);
  return n;
}

}  // namespace inkpost::platform
