#include "platform/linux/ansi_pictures.h"

#include <ansilove.h>
#include <dlfcn.h>

#include <vector>

#include "platform/linux/library_symbol.h"

namespace inkpost::platform {

namespace {

// The soname of the interface ansilove.h describes.
constexpr char kLibrary[] = "libansilove.so.1";
constexpr std::int16_t kColumns = 80;
constexpr std::uint8_t kCharacterWidth = 8;  // 640 pixels: the PC's 80 columns

struct AnsiloveLibrary {
  decltype(&ansilove_init) init = nullptr;
  decltype(&ansilove_ansi) ansi = nullptr;
  decltype(&ansilove_error) error = nullptr;
  decltype(&ansilove_clean) clean = nullptr;
  bool ok = false;
  std::string problem;
};

AnsiloveLibrary Load() {
  AnsiloveLibrary a;
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  a.ok = handle != nullptr && ResolveSymbol(handle, "ansilove_init", a.init) &&
         ResolveSymbol(handle, "ansilove_ansi", a.ansi) &&
         ResolveSymbol(handle, "ansilove_error", a.error) &&
         ResolveSymbol(handle, "ansilove_clean", a.clean);
  if (!a.ok) a.problem = LoadProblem(kLibrary);
  return a;
}

const AnsiloveLibrary& Library() {
  static const AnsiloveLibrary library = Load();
  return library;
}

// The library's words for why it drew nothing; it has none for some refusals.
std::string Refusal(const char* words) {
  return std::string("libansilove: ") + (words != nullptr ? words : "cannot draw the text");
}

}  // namespace

bool AnsiPictures::Render(std::string_view ansi, std::string& png, std::string& problem) {
  const AnsiloveLibrary& a = Library();
  if (!a.ok) {
    problem = a.problem;
    return false;
  }
  ansilove_ctx ctx{};
  ansilove_options options{};
  if (a.init(&ctx, &options) != 0) {
    problem = "libansilove cannot start";
    return false;
  }
  options.columns = kColumns;
  options.font = ANSILOVE_FONT_CP437;
  options.bits = kCharacterWidth;
  // The renderer reads the text in place, as from a file it has mapped; its
  // clean-up unmaps maplen bytes of it, and 0 unmaps nothing.
  std::vector<std::uint8_t> text(ansi.begin(), ansi.end());
  ctx.buffer = text.data();
  ctx.length = text.size();
  ctx.maplen = 0;
  const bool made = a.ansi(&ctx, &options) == 0 && ctx.png.buffer != nullptr;
  if (made)
    png.assign(reinterpret_cast<const char*>(ctx.png.buffer),
               static_cast<std::size_t>(ctx.png.length));
  else
    problem = Refusal(a.error(&ctx));
  a.clean(&ctx);
  return made;
}

}  // namespace inkpost::platform
