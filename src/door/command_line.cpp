#include "door/command_line.h"

#include <string>

namespace inkpost::door {

bool HasNoChargeSwitch(std::string_view commandLine) {
  constexpr std::string_view kSwitch = "/NC";
  std::string upper(commandLine);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper.find(kSwitch) != std::string::npos;
}

}  // namespace inkpost::door
