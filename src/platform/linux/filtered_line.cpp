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
  std::string character;
  for (; taken < size && pending_.size() < kPendingLimit; ++taken) {
    character.clear();
    if (utf8_) {
      Utf8Filter::Send(data[taken], character);
    } else {
      character = static_cast<char>(data[taken]);
    }
    for (char c : character) {
      if (telnet_) {
        TelnetFilter::Send(static_cast<std::uint8_t>(c), pending_);
      } else {
        pending_ += c;
      }
    }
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
