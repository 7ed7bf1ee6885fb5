// A caller's line with the options of its setting between the endpoint and
// the UART: telnet, UTF-8 and asking the terminal. Bytes to the caller pass
// UTF-8 first, then telnet; bytes from the caller the other way round, so
// the UART sees a clean 8-bit code page 437 line. Telnet's own answers go
// straight out.
//
// Without utf8, what the caller types is still read as UTF-8 where it is
// (TypedUtf8), unless the cp437 option says the line carries CP437 only; a
// byte that began a sequence and is followed by nothing for kTypedHoldMs is
// taken as CP437.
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
#include "platform/linux/typed_utf8.h"
#include "platform/linux/utf8_filter.h"

namespace inkpost::platform {

struct LineOptions {
  bool telnet = false;
  bool utf8 = false;
  bool cp437 = false;        // typed bytes are CP437 as they stand
  bool askTerminal = false;  // "auto": the terminal's answer decides utf8
  bool Plain() const { return cp437 && !telnet && !utf8 && !askTerminal; }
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
  bool Refusing() const override { return line_->Refusing(); }
  bool HasSpeed() const override { return line_->HasSpeed(); }
  bool Ended() const override { return gone_ || line_->Ended(); }
  std::size_t Receive(std::uint8_t* buffer, std::size_t size) override;
  std::size_t Transmit(const std::uint8_t* data, std::size_t size) override;
  bool FlushTransmit() override;
  // What waits here goes too; telnet's answers among it are not needed again
  // (the caller asks anew for what it still wants).
  void DropOutput() override {
    pending_.clear();
    line_->DropOutput();
  }
  int PollDescriptor() const override {
    return gone_ || HoldsInputBack() ? -1 : line_->PollDescriptor();
  }
  // Bytes held here wait only while the line's own queue is full.
  int TransmitDescriptor() const override { return gone_ ? -1 : line_->TransmitDescriptor(); }
  long long WakeAt() const override;
  std::string_view TerminalFinding() const override { return finding_; }
  std::string_view Where() const override { return line_->Where(); }
  int ScreenRows() const override { return screenRows_; }

  // Asks the caller's terminal, waiting at most waitMs for its answers, and
  // takes UTF-8 both ways when it shows a two-byte character in one column.
  // What the caller typed meanwhile is kept for the UART.
  void AskTerminal(int waitMs);

  // Bytes for the caller that the line has not taken yet, at most.
  static constexpr std::size_t kPendingLimit = 4096;
  static constexpr long long kStalledReaderMs = 15000;
  // How long asking the terminal waits for its answers.
  static constexpr int kAskWaitMs = 1000;
  // How much of the caller's bytes asking the terminal reads at most: two
  // answers and a few keys typed meanwhile.
  static constexpr std::size_t kAskReadLimit = 256;
  // The bytes of one typed character come together, even at 300 bit/s.
  static constexpr long long kTypedHoldMs = 250;

 private:
  void PushPending();
  // The line took n bytes: a reader that takes none is timed from now.
  void NoteSent(std::size_t n);
  bool HoldsInputBack() const { return telnet_ && Unsent() >= kPendingLimit; }
  std::size_t Unsent() const { return pending_.size() - sent_; }
  // Whether the caller's bytes are left unread for now; ends a line that
  // took nothing for too long.
  bool HeldBack();
  std::size_t TakeNoCarrier(std::uint8_t* buffer, std::size_t size);
  // Raw bytes from the caller through telnet (its replies go out).
  void Untelnet(const std::uint8_t* raw, std::size_t n, std::string& data);
  // Caller bytes, telnet already taken out, into code page 437 at the end of ready_.
  void Decode(const std::string& data);
  std::size_t GiveReady(std::uint8_t* buffer, std::size_t size);
  // The line's own end: its result text goes to the UART as it stands, past
  // telnet and the decoders, whatever state a caller's last bytes left them
  // in (inside a subnegotiation, say); a character begun goes before it.
  void TakeEnd(const std::uint8_t* text, std::size_t n);
  std::size_t Held() const { return typed_ ? typed_->held() : 0; }
  bool Begun() const { return Held() > 0 || (utf8_ && utf8_->Begun()); }

  std::unique_ptr<LineEndpoint> line_;
  bool cp437_;
  std::optional<TelnetFilter> telnet_;
  std::optional<Utf8Filter> utf8_;
  std::optional<TypedUtf8> typed_;
  std::string pending_;   // filtered bytes for the caller, in order
  std::size_t sent_ = 0;  // of pending_, those the line has taken
  std::string replies_;
  std::string decoded_;
  // Caller bytes decoded but not yet taken by the UART: the few that a
  // sequence found not to be UTF-8 gives back beyond the room asked for,
  // and what was typed while the terminal was asked.
  std::string ready_;
  std::string finding_;
  int screenRows_ = 0;
  std::function<long long()> clock_;
  long long stalledSinceMs_ = -1;  // since when nothing left while input is held back
  long long heldSinceMs_ = -1;     // since when TypedUtf8 holds the start of a sequence
  bool gone_ = false;
  std::string_view noCarrier_;
};

}  // namespace inkpost::platform
