#include "platform/linux/filtered_line.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/linux/linux_clock.h"
#include "platform/linux/stream_line.h"

namespace inkpost::platform {

FilteredLine::FilteredLine(std::unique_ptr<LineEndpoint> line, LineOptions options,
                           std::function<long long()> clock)
    : line_(std::move(line)), clock_(clock ? std::move(clock) : MonotonicMilliseconds) {
  if (options.telnet) {
    telnet_.emplace();
    pending_ = TelnetFilter::Opening();
  }
  if (options.utf8) utf8_.emplace();
}

// Neither filter makes more bytes than it is given, so reading at most size
// bytes from the line never leaves decoded bytes behind.
std::size_t FilteredLine::Receive(std::uint8_t* buffer, std::size_t size) {
  if (HeldBack()) return TakeNoCarrier(buffer, size);
  std::array<std::uint8_t, kPendingLimit> raw;
  const std::size_t n = line_->Receive(raw.data(), std::min(size, raw.size()));
  if (n == 0) return 0;
  decoded_.clear();
  if (telnet_) {
    replies_.clear();
    telnet_->Receive(raw.data(), n, decoded_, replies_);
    if (!replies_.empty()) {
      pending_ += replies_;
      PushPending();
    }
  } else {
    decoded_.assign(reinterpret_cast<const char*>(raw.data()), n);
  }
  std::string* result = &decoded_;
  if (utf8_) {
    shown_.clear();
    for (char c : decoded_) utf8_->Receive(static_cast<std::uint8_t>(c), shown_);
    result = &shown_;
  }
  std::memcpy(buffer, result->data(), result->size());
  return result->size();
}

std::size_t FilteredLine::Transmit(const std::uint8_t* data, std::size_t size) {
  if (gone_) return size;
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
  if (gone_) return false;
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
  }
  return true;
}

long long FilteredLine::WakeAt() const {
  return !gone_ && stalledSinceMs_ >= 0 ? stalledSinceMs_ + kStalledReaderMs : -1;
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
