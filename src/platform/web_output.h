// Where the board's web files go: a host directory outside the DOS drives
// (the web server's), and the renderer that draws an ANSI text as a PC text
// screen's picture.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace inkpost::platform {

class HostDirectory {
 public:
  virtual ~HostDirectory() = default;
  // Makes bytes the whole file name (a plain name, no directory) in one
  // step: written beside it under a working name, committed, then renamed
  // into place, so a reader sees the whole old or the whole new file. True
  // when done; else problem says what failed, and the old file stays.
  virtual bool Put(std::string_view name, std::string_view bytes, std::string& problem) = 0;
  // Takes the file name away; true when it is gone (or never was), else
  // problem says what failed.
  virtual bool Remove(std::string_view name, std::string& problem) = 0;
  // Whether the file name is there.
  virtual bool Has(std::string_view /*name*/) { return false; }
  // Held while a refresh runs, so refreshes of the site take turns: made
  // when missing, then what a refresh that was killed left is cleared away.
  // Null when the site cannot be had, and then problem says why.
  class Turn {
   public:
    virtual ~Turn() = default;
  };
  virtual std::unique_ptr<Turn> TakeTurn(std::string& /*problem*/) {
    return std::make_unique<Turn>();
  }
  // The address the site is served at, ending in "/"; empty when unknown.
  virtual std::string BaseUrl() const { return {}; }
};

class TextPictures {
 public:
  virtual ~TextPictures() = default;
  // The PNG picture of an ANSI text on an 80-column PC screen (8 by 16
  // pixels a character). True when made; else problem says why.
  virtual bool Render(std::string_view ansi, std::string& png, std::string& problem) = 0;
};

}  // namespace inkpost::platform
