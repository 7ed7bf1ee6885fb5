#include "door/edit_level.h"

#include <string>

#include "door/call_log.h"
#include "door/output.h"

namespace inkpost::door {

namespace {

constexpr std::string_view kRefusal = "You may read the news here, but not change it.";

}  // namespace

bool MayChangeNews(const Session& s) {
  return !s.editLevel || s.door.securityLevel >= *s.editLevel;
}

void RefuseChange(Session& s, std::string_view what) {
  LogEvent(s, "refused: " + std::string(what) + ", security level " +
                  std::to_string(s.door.securityLevel) + " below the edit level " +
                  std::to_string(*s.editLevel));
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, kRefusal, terminal::Bell::kOff, terminal::LineEnd::kOn);
}

}  // namespace inkpost::door
