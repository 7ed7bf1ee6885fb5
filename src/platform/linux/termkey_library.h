// libtermkey, loaded with the first key decoder rather than linked: a door
// without a sysop's console never maps it, nor the terminfo library it
// brings. The Debian package depends on it all the same.
#pragma once

#include <termkey.h>

#include <string>

namespace inkpost::platform {

// The library's functions the key decoder calls.
struct TermKeyLibrary {
  decltype(&termkey_new_abstract) newAbstract = nullptr;
  decltype(&termkey_destroy) destroy = nullptr;
  decltype(&termkey_get_waittime) getWaitTime = nullptr;
  decltype(&termkey_push_bytes) pushBytes = nullptr;
  decltype(&termkey_getkey) getKey = nullptr;
  decltype(&termkey_getkey_force) getKeyForce = nullptr;
};

// Loads the library on the first call and keeps it to the end. Null when it
// cannot be loaded; problem then tells why.
const TermKeyLibrary* LoadTermKey(std::string* problem = nullptr);

}  // namespace inkpost::platform
