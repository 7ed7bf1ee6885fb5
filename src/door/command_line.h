// What the door takes from its command line: only the "/NC" switch.
#pragma once

#include <string_view>

namespace inkpost::door {

// "/NC" anywhere, in any letter case: the time in the door is not charged.
bool HasNoChargeSwitch(std::string_view commandLine);

}  // namespace inkpost::door
