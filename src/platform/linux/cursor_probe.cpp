#include "platform/linux/cursor_probe.h"

namespace inkpost::platform {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kCsi = '[';
constexpr char kSeparator = ';';
constexpr char kReport = 'R';  // CPR: cursor position report
constexpr int kLargest = 9999;
constexpr int kUtf8Columns = 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void CursorProbe::Take(std::string_view bytes, std::string& typed) {
  for (const char c : bytes) {
    if (Answered()) {
      typed += c;
      continue;
    }
    switch (state_) {
      case State::kText:
        if (c == kEsc) {
          partial_.assign(1, c);
          state_ = State::kEscape;
        } else {
          typed += c;
        }
        continue;
      case State::kEscape:
        if (c != kCsi) break;
        partial_ += c;
        row_ = column_ = 0;
        state_ = State::kRow;
        continue;
      case State::kRow:
      case State::kColumn: {
        int& number = state_ == State::kRow ? row_ : column_;
        if (IsDigit(c) && partial_.size() < kLongestAnswer) {
          number = number >= kLargest ? kLargest : number * 10 + (c - '0');
          partial_ += c;
          continue;
        }
        if (c == kSeparator && state_ == State::kRow) {
          partial_ += c;
          state_ = State::kColumn;
          continue;
        }
        if (c == kReport && state_ == State::kColumn) {
          rows_[answers_] = row_;
          columns_[answers_] = column_;
          ++answers_;
          partial_.clear();
          state_ = State::kText;
          continue;
        }
        break;
      }
    }
    // Not an answer: what was taken for one is the caller's, and so is this byte.
    End(typed);
    if (c == kEsc) {
      partial_.assign(1, c);
      state_ = State::kEscape;
    } else {
      typed += c;
    }
  }
}

void CursorProbe::End(std::string& typed) {
  typed += partial_;
  partial_.clear();
  state_ = State::kText;
}

CursorProbe::Finding CursorProbe::finding() const {
  if (answers_ < kCharacterAnswers) return Finding::kNoAnswer;
  const bool sameRow = rows_[0] == rows_[1];
  return sameRow && columns_[1] - columns_[0] == kUtf8Columns ? Finding::kUtf8 : Finding::kCp437;
}

std::string CursorProbe::Removal() const {
  if (answers_ < kCharacterAnswers) return {};
  const std::string back =
      "\x1b[" + std::to_string(rows_[0]) + ';' + std::to_string(columns_[0]) + 'H';
  // On another row the character wrapped: everything from where it began goes.
  if (rows_[1] != rows_[0]) return back + "\x1b[J" + back;
  const int cells = columns_[1] > columns_[0] ? columns_[1] - columns_[0] : 0;
  return back + std::string(static_cast<std::size_t>(cells), ' ') + back;
}

}  // namespace inkpost::platform
