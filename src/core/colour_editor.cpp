#include "core/commands.h"

namespace inkpost::core {

// Not built yet: the key redraws the menu.
void UpdateColours(Program&) {}

}  // namespace inkpost::core
