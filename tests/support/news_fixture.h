// The conference of ConferenceFixture with a call on its machine, for the
// tests of the caller's screens.
#pragma once

#include <cstdint>

#include "door/session.h"
#include "support/conference_fixture.h"

namespace inkpost::testing {

class NewsFixture : public ConferenceFixture {
 public:
  explicit NewsFixture(std::int16_t nextMessageNumber = 1, std::int16_t messageCount = 0)
      : ConferenceFixture(nextMessageNumber, messageCount), session(machine) {}

  door::Session session;
};

}  // namespace inkpost::testing
