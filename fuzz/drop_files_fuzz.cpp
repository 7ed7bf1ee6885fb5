// Feeds arbitrary bytes to the parsers of DOOR.CNF, PCBOARD.DAT, KOVBBS.CNF,
// PCBOARD.SYS, the users file, DOOR.SYS, DOOR32.SYS and DORINFOn.DEF. The first byte picks the
// parser; a parser must give a result (parsed, wrong version or a door error number) and never read
// outside its input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door/drop_files.h"
#include "door/timekeeping.h"

namespace {

using Parser = inkpost::door::ParseResult (*)(std::string_view, inkpost::door::DoorState&);
constexpr Parser kParsers[] = {
    inkpost::door::ParseDoorConfig, inkpost::door::ParsePcboardDat,  inkpost::door::ParseKovbbsCnf,
    inkpost::door::ParsePcboardSys, inkpost::door::ParseUsersRecord, inkpost::door::ParseDoorSys,
    inkpost::door::ParseDoor32Sys,  inkpost::door::ParseDorInfo,
};
constexpr std::size_t kParserCount = sizeof kParsers / sizeof kParsers[0];

bool KnownResult(inkpost::door::ParseResult result) {
  using inkpost::door::DoorError;
  return result == inkpost::door::kParsed || result == inkpost::door::kWrongVersion ||
         result == DoorError::kInputPastEnd || result == DoorError::kOverflow;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  inkpost::door::DoorState state;
  const inkpost::door::ParseResult result = kParsers[data[0] % kParserCount](bytes, state);
  if (!KnownResult(result)) __builtin_trap();
  return 0;
}
