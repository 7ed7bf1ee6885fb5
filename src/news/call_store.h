// The message store as a call reaches it: the session's machine and node.
#pragma once

#include "door/serial.h"
#include "door/session.h"
#include "records/message_store.h"

namespace inkpost::news {

inline records::MessageStore CallStore(door::Session& s) {
  return {s.machine.files(), s.machine.clock(), s.door.nodeNumber,
          [&s] { return !door::CarrierPresent(s); },
          [&s](int milliseconds) { s.machine.Sleep(milliseconds); }};
}

}  // namespace inkpost::news
