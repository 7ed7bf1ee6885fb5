#include "platform/linux/filtered_line.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace inkpost::platform {

FilteredLine::FilteredLine(std::unique_ptr<LineEndpoint> line, LineOptions options)
    : line_(std::move(line)) {
  if (options.telnet) {
    telnet_.emplace();
    pending_ = TelnetFilter::Opening();
  }
  if (options.utf8) utf8_.emplace();
}

// Neither filter makes more bytes than it is given, so reading at most size
// bytes from the line never leaves decoded bytes behind.
std::size_t FilteredLine::Receive(std::uint8_t* buffer, std::size_t size) {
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
