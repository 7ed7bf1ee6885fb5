// The call log's line: the time with two digits a field, the node, and an
// event whose control bytes (from names and headlines) are logged as '?'.
#include "door/call_log.h"

#include <gtest/gtest.h>

#include <string>

#include "support/door_session_fixture.h"

namespace inkpost::door {
namespace {

class CallLogLineTest : public testing::DoorSessionTest {
 protected:
  CallLogLineTest() {
    machine.clock_.Set({2027, 1, 2, 3, 4, 5});
    s.door.nodeNumber = 7;
  }
  const std::string& last() { return machine.journal_.lines.back(); }
};

TEST_F(CallLogLineTest, ControlBytesOfANameOrHeadlineCannotEndOrFakeALine) {
  struct Case {
    std::string event, logged;
  };
  const Case cases[] = {
      {"call start: Ann\rCaller", "call start: Ann?Caller"},
      {"call start: Ann\nCaller", "call start: Ann?Caller"},
      {"call start: Ann\r\n2027-01-02 03:04:05 node 1 call end",
       "call start: Ann??2027-01-02 03:04:05 node 1 call end"},
      {"add: \"\x1b[2JOwls\"", "add: \"?[2JOwls\""},
      {"add: \"Owls\x7f\x7f\"", "add: \"Owls??\""},
      {std::string("add: \"A\0B\tC\x1f\"", 13), "add: \"A?B?C?\""},
      // Printable ASCII stays; the code page's upper half is its characters in UTF-8.
      {"call start: ~Ren\x82 \xff", "call start: ~Ren\xc3\xa9 \xc2\xa0"},
  };
  for (const Case& c : cases) {
    LogEvent(s, c.event);
    EXPECT_EQ(last(), "2027-01-02 03:04:05 node 7 " + c.logged) << c.event;
  }
  EXPECT_EQ(machine.journal_.lines.size(), std::size(cases));
}

}  // namespace
}  // namespace inkpost::door
