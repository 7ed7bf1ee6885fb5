// What the message store needs of the machine it runs on: the files, the
// clock that stamps a stored message, and the node that stores it. No caller
// is needed, so a sysop's tool stores messages as a call does.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/devices.h"
#include "platform/files.h"

namespace inkpost::records {

struct MessageStore {
  platform::Files& files;
  platform::Clock& clock;
  std::int16_t nodeNumber = 0;  // 0 on a single-node board
  // Asked during long copies: true when nobody waits for the result any
  // more (the caller hung up), and the rewrite is given up, nothing saved.
  std::function<bool()> callerGone = {};
  // Gives the time slice back while another node holds the rewrite lock;
  // empty: the lock is waited for without limit (rewrite_lock.h).
  std::function<void(int milliseconds)> pause = {};
};

}  // namespace inkpost::records
