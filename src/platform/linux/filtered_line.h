// A caller's line with the options of its setting between the endpoint and
// the UART: telnet and UTF-8. Bytes to the caller pass UTF-8 first, then
// telnet; bytes from the caller the other way round, so the UART sees a
// clean 8-bit code page 437 line. Telnet's own answers go straight out.
//
// A telnet caller who reads nothing can still send requests that want
// answers: once the bytes waiting for the caller reach kPendingLimit, the
// caller's bytes are left unread until some leave, and a caller whose line
// takes nothing for kStalledReaderMs is gone, as a send that waits that long
// finds the carrier lost.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line.h"
#include "platform/linux/telnet_filter.h"
#include "platform/linux/utf8_filter.h"

namespace inkpost::platform {

struct LineOptions {
  bool telnet = false;
  bool utf8 = false;
  bool any() const { return telnet || utf8; }
};

class FilteredLine : public LineEndpoint {
 public:
  // clock: monotonic milliseconds.
  FilteredLine(std::unique_ptr<LineEndpoint> line, LineOptions options,
               std::function<long long()> clock = nullptr);

  void Configure(long baud, int dataBits, bool evenParity) override {
    line_->Configure(baud, dataBits, evenParity);
  }
  void SetModemControl(bool dtr, bool rts) override { line_->SetModemControl(dtr, rts); }
  bool Carrier() override { return !gone_ && line_->Carrier(); }
  bool ClearToSend() override { return line_->ClearToSend(); }
  bool ModemInputsLive() const override { return line_->ModemInputsLive(); }
  bool HasSpeed() const override { return line_->HasSpeed(); }
  std::size_t Receive(std::uint8_t* buffer, std::size_t size) override;
  std::size_t Transmit(const std::uint8_t* data, std::size_t size) override;
  bool FlushTransmit() override;
  int PollDescriptor() const override {
    return gone_ || HoldsInputBack() ? -1 : line_->PollDescriptor();
  }
  // Bytes held here wait only while the line's own queue is full.
  int TransmitDescriptor() const override { return gone_ ? -1 : line_->TransmitDescriptor(); }
  long long WakeAt() const override;

  // Bytes for the caller that the line has not taken yet, at most.
  static constexpr std::size_t kPendingLimit = 4096;
  static constexpr long long kStalledReaderMs = 15000;

 private:
  void PushPending();
  bool HoldsInputBack() const { return telnet_ && pending_.size() >= kPendingLimit; }
  // Whether the caller's bytes are left unread for now; ends a line that
  // took nothing for too long.
  bool HeldBack();
  std::size_t TakeNoCarrier(std::uint8_t* buffer, std::size_t size);

  std::unique_ptr<LineEndpoint> line_;
  std::optional<TelnetFilter> telnet_;
  std::optional<Utf8Filter> utf8_;
  std::string pending_;  // filtered bytes for the caller, in order
  std::string replies_;
  std::string decoded_;
  std::string shown_;
  std::function<long long()> clock_;
  long long stalledSinceMs_ = -1;  // since when nothing left while input is held back
  bool gone_ = false;
  std::string_view noCarrier_;
};

}  // namespace inkpost::platform
