#include "platform/linux/termkey_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/linux/library_symbol.h"

namespace inkpost::platform {
namespace {

// The soname of the interface termkey.h describes.
constexpr char kLibrary[] = "libtermkey.so.1";

struct Loaded {
  TermKeyLibrary library;
  bool ok = false;
  std::string problem;
};

Loaded Load() {
  Loaded loaded;
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  TermKeyLibrary& t = loaded.library;
  loaded.ok = handle != nullptr && ResolveSymbol(handle, "termkey_new_abstract", t.newAbstract) &&
              ResolveSymbol(handle, "termkey_destroy", t.destroy) &&
              ResolveSymbol(handle, "termkey_get_waittime", t.getWaitTime) &&
              ResolveSymbol(handle, "termkey_push_bytes", t.pushBytes) &&
              ResolveSymbol(handle, "termkey_getkey", t.getKey) &&
              ResolveSymbol(handle, "termkey_getkey_force", t.getKeyForce);
  if (!loaded.ok) loaded.problem = LoadProblem(kLibrary);
  return loaded;
}

}  // namespace

const TermKeyLibrary* LoadTermKey(std::string* problem) {
  static const Loaded loaded = Load();
  if (problem != nullptr) *problem = loaded.problem;
  return loaded.ok ? &loaded.library : nullptr;
}

}  // namespace inkpost::platform
