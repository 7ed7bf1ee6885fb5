// A function of a library loaded with dlopen, by its name.
#pragma once

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace inkpost::platform {

template <typename Function>
bool ResolveSymbol(void* handle, const char* name, Function& function) {
  void* symbol = dlsym(handle, name);
  std::memcpy(&function, &symbol, sizeof function);  // object to function pointer
  return symbol != nullptr;
}

// Why the last dlopen or dlsym of `library` failed, in the loader's words where it has any.
inline std::string LoadProblem(const char* library) {
  const char* why = dlerror();
  return why != nullptr ? why : std::string(library) + ": cannot be loaded";
}

}  // namespace inkpost::platform
