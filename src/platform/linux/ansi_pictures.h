// Pictures of ANSI texts drawn by libansilove (the renderer of the ANSI art
// archives), loaded with the first picture rather than linked: a door that
// makes no web files never maps it, nor the graphics libraries it brings.
#pragma once

#include "platform/web_output.h"

namespace inkpost::platform {

class AnsiPictures : public TextPictures {
 public:
  bool Render(std::string_view ansi, std::string& png, std::string& problem) override;
};

}  // namespace inkpost::platform
