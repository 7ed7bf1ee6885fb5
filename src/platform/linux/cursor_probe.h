// Asking a caller's terminal what it does with UTF-8: the cursor position
// is asked (DSR 6), one character whose UTF-8 form is two bytes is sent, and
// the position is asked again. A UTF-8 terminal moves one column; one that
// shows a cell per byte (code page 437, or a BBS that translates the door's
// CP437 itself) moves two. The answers (ESC [ row ; column R) are taken out
// of what the caller sends; every other byte is kept, in order, as typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace inkpost::platform {

class CursorProbe {
 public:
  enum class Finding { kNoAnswer, kUtf8, kCp437 };

  // What goes to the caller: the questions and the character between them,
  // then the cursor sent as far down and right as it goes and the position
  // asked a third time, which gives the screen's height.
  static constexpr std::string_view kQuestions = "\x1b[6n\xc3\xa9\x1b[6n\x1b[999;999H\x1b[6n";

  // Bytes from the caller; what is not an answer is appended to typed.
  void Take(std::string_view bytes, std::string& typed);
  bool Answered() const { return answers_ == kAnswers; }
  // From the first two answers.
  Finding finding() const;
  // The screen's rows, from the third answer; 0 without it.
  int ScreenRows() const { return Answered() ? rows_[kAnswers - 1] : 0; }
  // What removes the character again: blanks over the cells it took, the
  // cursor back where it stood. Nothing without the first two answers.
  std::string Removal() const;
  // No more answers are waited for: an answer begun is the caller's typing.
  void End(std::string& typed);

 private:
  static constexpr int kAnswers = 3, kCharacterAnswers = 2;
  static constexpr std::size_t kLongestAnswer = 16;
  enum class State { kText, kEscape, kRow, kColumn };

  State state_ = State::kText;
  std::string partial_;  // the bytes of an answer begun
  int row_ = 0, column_ = 0;
  int answers_ = 0;
  int rows_[kAnswers] = {}, columns_[kAnswers] = {};
};

}  // namespace inkpost::platform
