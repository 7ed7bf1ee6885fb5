// A function of a library loaded with dlopen, by its name.
#pragma once

#include <dlfcn.h>

#include <cstring>

namespace inkpost::platform {

template <typename Function>
bool ResolveSymbol(void* handle, const char* name, Function& function) {
  void* symbol = dlsym(handle, name);
  std::memcpy(&function, &symbol, sizeof function);  // object to function pointer
  return symbol != nullptr;
}

}  // namespace inkpost::platform
