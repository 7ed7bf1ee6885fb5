// The serial port driver at register level: an 8250/16550 UART behind the
// port interface, a receive interrupt handler with a 1200-byte ring buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/session.h"

namespace inkpost::door {

// speed: bit/s as the drop file names it; 57600 and 115200 need the full width.
int SerialOpen(Session& s, int portIndex, std::int32_t speed, int interruptLine,
               std::uint16_t baseAddress);
int SerialSetLine(Session& s, int parity, int dataBits);
void SerialClose(Session& s);
void SerialSend(Session& s, std::string_view text);
// Sends whole lines as SerialSend does, but only until something the door
// looks at between two lines may have changed (the port looked at the line,
// or had to wait): the line then being sent is finished, and the length up
// to its line end is returned for the caller to look; a caller byte that
// comes in while the line waits cuts it there (possibly at 0). A display
// sends a page's lines at a time this way.
std::size_t SerialSendLines(Session& s, std::string_view text);
void SerialSendByte(Session& s, int value);
// Drops what is still queued for the caller (the transmit FIFO's reset): a
// key that stops a display stops it at once, at any line speed.
void SerialDropOutput(Session& s);
int SerialRxEmpty(Session& s);
int SerialReadByte(Session& s);
// The next received byte, left in the ring; -1 when none is there.
int SerialPeekByte(Session& s);
void CarrierCheck(Session& s);
// The carrier is there, or the call is local; never ends the program.
bool CarrierPresent(Session& s);

}  // namespace inkpost::door
