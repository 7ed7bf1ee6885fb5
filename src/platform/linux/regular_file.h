// Opening a file by its host path so that nothing at the name can hold the
// program: a FIFO, a terminal or another device never makes open() wait or
// becomes the controlling terminal, and only a regular file is taken.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace inkpost::platform {

struct OpenedFile {
  int fd = -1;
  int error = 0;  // errno of the open, EISDIR, or kNotRegularFile
};
constexpr int kNotRegularFile = -1;

// flags as open() takes them (O_CLOEXEC and O_NOCTTY are added); the
// descriptor blocks as usual once opened.
OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode = 0);
// What went wrong, as a sysop reads it.
std::string OpenErrorText(int error);

// Whole reads and writes of a regular file at an offset; false with the
// reason in problem otherwise. A read gives at most size bytes (fewer at
// the end of the file).
bool ReadRegularFile(const std::string& path, long long offset, std::size_t size, std::string& out,
                     std::string& problem);
// In place, or (create) into the file made or emptied first.
enum class WriteMode { kInPlace, kCreate };
bool WriteRegularFile(const std::string& path, WriteMode mode, long long offset,
                      std::string_view bytes, std::string& problem);

}  // namespace inkpost::platform
