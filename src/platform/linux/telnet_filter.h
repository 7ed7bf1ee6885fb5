// Telnet (RFC 854, options negotiated as RFC 1143 asks) on a caller's line:
// the door asks for character mode with the door echoing (WILL ECHO,
// WILL SUPPRESS-GO-AHEAD) and for an 8-bit path both ways (BINARY), and
// refuses every other option. Commands and subnegotiations from the caller
// are consumed; a byte 255 is sent and read doubled; CR NUL and CR LF from
// the caller read as one CR.
//
// An option is answered only when its state changes, so that two sides that
// already agree (a BBS that negotiated before the door) never loop; a
// refusal, too, is said once until the caller takes the request back, so
// that a caller who repeats a request gets no stream of answers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace inkpost::platform {

class TelnetFilter {
 public:
  // Counts the opening requests as asked.
  TelnetFilter();
  // The requests to send before anything else.
  static std::string Opening();
  // Bytes from the caller: data bytes are appended to data, answers to the
  // caller's requests to replies.
  void Receive(const std::uint8_t* bytes, std::size_t size, std::string& data,
               std::string& replies);
  // A byte for the caller as it goes on the line.
  static void Send(std::uint8_t byte, std::string& out);
  // Bytes as Send puts them, appended while out is shorter than limit;
  // returns how many were taken.
  static std::size_t SendRun(const std::uint8_t* data, std::size_t size, std::string& out,
                             std::size_t limit);

 private:
  enum class State { kData, kAfterCr, kCommand, kOption, kSubnegotiation, kSubnegotiationIac };
  struct Option {
    bool enabled = false;  // agreed on
    bool asked = false;    // our request is out, its answer not yet in
    bool refused = false;  // the caller's request was refused and not taken back
  };
  static constexpr std::size_t kOptions = 256;

  void Negotiate(std::uint8_t verb, std::uint8_t option, std::string& replies);
  static void Refuse(Option& state, std::uint8_t no, std::uint8_t option, std::string& replies);

  State state_ = State::kData;
  std::uint8_t verb_ = 0;
  std::array<Option, kOptions> ours_{};    // options this side performs (WILL / WONT)
  std::array<Option, kOptions> theirs_{};  // options the caller performs (DO / DONT)
};

}  // namespace inkpost::platform
