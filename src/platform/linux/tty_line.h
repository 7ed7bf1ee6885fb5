// A caller's line on a terminal device: a serial port with a modem, or a
// pty. The line is raw (8 bits through, no echo, no line editing), with the
// speed and format the UART is programmed for, CTS/RTS flow control, and
// CLOCAL: the door watches DCD itself. HUPCL is cleared, so that closing
// the device leaves DTR up and the modem keeps the call for the BBS.
//
// A pty has no modem lines (TIOCMGET fails with ENOTTY): CTS and DCD then
// read on until the other side hangs up. A real DCD drop is a hang-up too.
#pragma once

#include <termios.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/linux/stream_line.h"

namespace inkpost::platform {

class TtyLine : public StreamLine {
 public:
  // Opens a device path; null when it cannot be opened or is no terminal.
  static std::unique_ptr<TtyLine> Open(const std::string& path);
  // A terminal we were given (standard input and output): its settings are
  // put back at the end and the descriptors stay open.
  TtyLine(int readFd, int writeFd, bool owned);
  ~TtyLine() override;

  void Configure(long baud, int dataBits, bool evenParity) override;
  void SetModemControl(bool dtr, bool rts) override;
  bool Carrier() override;
  bool ClearToSend() override;
  bool ModemInputsLive() const override { return hasModemLines_; }
  // A device with modem lines is a serial port; a pty has none.
  bool HasSpeed() const override { return hasModemLines_; }
  std::size_t Receive(std::uint8_t* buffer, std::size_t size) override;
  // The device's output queue goes too (tcflush). Where that cut what was
  // written is not known: a CAN follows, which ends an escape sequence cut
  // short on the caller's screen and shows nothing otherwise.
  void DropOutput() override;

 private:
  // The modem lines (TIOCM_* bits), or none when the device has no modem lines.
  std::optional<int> ModemLines();
  void MakeRaw(termios& t) const;

  bool owned_;
  bool hasModemLines_ = true;
  std::optional<termios> original_;
};

}  // namespace inkpost::platform
