#include "platform/linux/telnet_filter.h"

#include <algorithm>
#include <cstring>

namespace inkpost::platform {

namespace {

namespace cmd {
constexpr std::uint8_t kSe = 240, kSb = 250, kWill = 251, kWont = 252, kDo = 253, kDont = 254;
constexpr std::uint8_t kIac = 255;
}  // namespace cmd

namespace opt {
constexpr std::uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3;
}  // namespace opt

constexpr std::uint8_t kCr = '\r', kLf = '\n', kNul = 0;

// What the door performs, and what it wants the caller to perform.
constexpr std::array<std::uint8_t, 3> kOurs = {opt::kEcho, opt::kSuppressGoAhead, opt::kBinary};
constexpr std::array<std::uint8_t, 2> kTheirs = {opt::kSuppressGoAhead, opt::kBinary};

template <std::size_t N>
bool Supported(const std::array<std::uint8_t, N>& options, std::uint8_t option) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

void Command(std::string& out, std::uint8_t verb, std::uint8_t option) {
  out += static_cast<char>(cmd::kIac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}

}  // namespace

TelnetFilter::TelnetFilter() {
  for (std::uint8_t option : kOurs) ours_[option].asked = true;
  for (std::uint8_t option : kTheirs) theirs_[option].asked = true;
}

std::string TelnetFilter::Opening() {
  std::string out;
  for (std::uint8_t option : kOurs) Command(out, cmd::kWill, option);
  for (std::uint8_t option : kTheirs) Command(out, cmd::kDo, option);
  return out;
}

void TelnetFilter::Send(std::uint8_t byte, std::string& out) {
  if (byte == cmd::kIac) out += static_cast<char>(cmd::kIac);
  out += static_cast<char>(byte);
}

std::size_t TelnetFilter::SendRun(const std::uint8_t* data, std::size_t size, std::string& out,
                                  std::size_t limit) {
  std::size_t taken = 0;
  while (taken < size && out.size() < limit) {
    const std::size_t run = std::min(size - taken, limit - out.size());
    const auto* iac = static_cast<const std::uint8_t*>(std::memchr(data + taken, cmd::kIac, run));
    const std::size_t plain = iac ? static_cast<std::size_t>(iac - (data + taken)) : run;
    out.append(reinterpret_cast<const char*>(data + taken), plain);
    taken += plain;
    if (iac) {
      out.append(2, static_cast<char>(cmd::kIac));
      ++taken;
    }
  }
  return taken;
}

void TelnetFilter::Receive(const std::uint8_t* bytes, std::size_t size, std::string& data,
                           std::string& replies) {
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = bytes[i];
    switch (state_) {
      case State::kAfterCr:
        state_ = State::kData;
        if (b == kNul || b == kLf) break;
        [[fallthrough]];
      case State::kData:
        if (b == cmd::kIac) {
          state_ = State::kCommand;
        } else {
          data += static_cast<char>(b);
          if (b == kCr) state_ = State::kAfterCr;
        }
        break;
      case State::kCommand:
        if (b == cmd::kIac) {
          data += static_cast<char>(b);
          state_ = State::kData;
        } else if (b >= cmd::kWill) {
          verb_ = b;
          state_ = State::kOption;
        } else {
          state_ = b == cmd::kSb ? State::kSubnegotiation : State::kData;
        }
        break;
      case State::kOption:
        Negotiate(verb_, b, replies);
        state_ = State::kData;
        break;
      case State::kSubnegotiation:
        if (b == cmd::kIac) state_ = State::kSubnegotiationIac;
        break;
      case State::kSubnegotiationIac:
        state_ = b == cmd::kSe ? State::kData : State::kSubnegotiation;
        break;
    }
  }
}

void TelnetFilter::Negotiate(std::uint8_t verb, std::uint8_t option, std::string& replies) {
  // DO / DONT ask about what this side performs, WILL / WONT about the caller's side.
  const bool aboutOurs = verb == cmd::kDo || verb == cmd::kDont;
  const bool on = verb == cmd::kDo || verb == cmd::kWill;
  Option& state = aboutOurs ? ours_[option] : theirs_[option];
  const bool supported = aboutOurs ? Supported(kOurs, option) : Supported(kTheirs, option);
  const std::uint8_t yes = aboutOurs ? cmd::kWill : cmd::kDo;
  const std::uint8_t no = aboutOurs ? cmd::kWont : cmd::kDont;
  const bool wasAsked = state.asked;
  state.asked = false;
  if (!on) state.refused = false;   // taken back: a new request is answered again
  if (on == state.enabled) return;  // nothing changes: no answer
  if (on && !supported) return Refuse(state, no, option, replies);
  state.enabled = on;
  if (!wasAsked) Command(replies, on ? yes : no, option);
}

void TelnetFilter::Refuse(Option& state, std::uint8_t no, std::uint8_t option,
                          std::string& replies) {
  if (state.refused) return;
  state.refused = true;
  Command(replies, no, option);
}

}  // namespace inkpost::platform
