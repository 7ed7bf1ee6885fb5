#include "platform/linux/key_decoder.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/linux/termkey_library.h"

namespace inkpost::platform {
namespace {

constexpr int kFlags = TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP;
// A terminal type every terminfo has, for when TERM names none.
constexpr char kFallbackTerm[] = "vt100";
constexpr std::string_view kConsoleFunctionPrefix = "\x1b[[";

struct SymKey {
  TermKeySym sym;
  std::uint16_t word;
};

// Backspace comes as DEL (0x7F) from most terminals; tmux and VT220-style
// terminals send Find and Select for Home and End.
constexpr std::array<SymKey, 17> kSymKeys = {{
    {TERMKEY_SYM_BACKSPACE, KeyWord(scan::kBackspace, 0x08)},
    {TERMKEY_SYM_DEL, KeyWord(scan::kBackspace, 0x08)},
    {TERMKEY_SYM_TAB, KeyWord(scan::kTab, 0x09)},
    {TERMKEY_SYM_ENTER, KeyWord(scan::kEnter, 0x0D)},
    {TERMKEY_SYM_ESCAPE, KeyWord(scan::kEsc, 0x1B)},
    {TERMKEY_SYM_UP, KeyWord(scan::kUp, 0)},
    {TERMKEY_SYM_DOWN, KeyWord(scan::kDown, 0)},
    {TERMKEY_SYM_LEFT, KeyWord(scan::kLeft, 0)},
    {TERMKEY_SYM_RIGHT, KeyWord(scan::kRight, 0)},
    {TERMKEY_SYM_HOME, KeyWord(scan::kHome, 0)},
    {TERMKEY_SYM_FIND, KeyWord(scan::kHome, 0)},
    {TERMKEY_SYM_END, KeyWord(scan::kEnd, 0)},
    {TERMKEY_SYM_SELECT, KeyWord(scan::kEnd, 0)},
    {TERMKEY_SYM_PAGEUP, KeyWord(scan::kPgUp, 0)},
    {TERMKEY_SYM_PAGEDOWN, KeyWord(scan::kPgDn, 0)},
    {TERMKEY_SYM_INSERT, KeyWord(scan::kInsert, 0)},
    {TERMKEY_SYM_DELETE, KeyWord(scan::kDelete, 0)},
}};

// Shift-Tab is the PC's back-tab: the Tab scan code without a character.
constexpr std::uint16_t kBackTab = KeyWord(scan::kTab, 0);

// Scan codes of F1 and F11 for each modifier the PC tells apart.
enum Modifier { kPlain, kShift, kCtrl, kAlt, kModifiers };
struct FunctionScanBase {
  std::uint8_t f1;
  std::uint8_t f11;
};
constexpr std::array<FunctionScanBase, kModifiers> kFunctionScans = {{
    {scan::kF1, 133},  // plain
    {84, 135},         // Shift
    {94, 137},         // Ctrl: Ctrl-F10 is 103
    {104, 139},        // Alt
}};
constexpr int kPcFunctionKeys = 12;
constexpr int kTenthKey = 10;

// xterm's numbering of modified function keys beyond F12 (12 per block).
constexpr int kXtermBlockSize = 12;
constexpr std::array<int, 4> kXtermBlockModifiers = {TERMKEY_KEYMOD_SHIFT, TERMKEY_KEYMOD_CTRL,
                                                     TERMKEY_KEYMOD_CTRL | TERMKEY_KEYMOD_SHIFT,
                                                     TERMKEY_KEYMOD_ALT};

Modifier PcModifier(int modifiers) {
  if (modifiers & TERMKEY_KEYMOD_ALT) return kAlt;
  if (modifiers & TERMKEY_KEYMOD_CTRL) return kCtrl;
  if (modifiers & TERMKEY_KEYMOD_SHIFT) return kShift;
  return kPlain;
}

std::optional<std::uint16_t> FunctionKeyWord(int number, int modifiers) {
  if (number > kPcFunctionKeys) {
    const std::size_t block = (number - kPcFunctionKeys - 1) / kXtermBlockSize;
    if (block >= kXtermBlockModifiers.size()) return std::nullopt;
    modifiers |= kXtermBlockModifiers[block];
    number = (number - kPcFunctionKeys - 1) % kXtermBlockSize + 1;
  }
  if (number < 1) return std::nullopt;
  const FunctionScanBase& base = kFunctionScans[PcModifier(modifiers)];
  const int scanCode =
      number <= kTenthKey ? base.f1 + number - 1 : base.f11 + number - kTenthKey - 1;
  return KeyWord(static_cast<std::uint8_t>(scanCode), 0);
}

std::optional<std::uint16_t> CharacterKeyWord(long codePoint, int modifiers) {
  if (modifiers & TERMKEY_KEYMOD_ALT) return std::nullopt;
  if (modifiers & TERMKEY_KEYMOD_CTRL) {
    constexpr long kControlMask = 0x1F;
    const bool letter =
        (codePoint >= 'a' && codePoint <= 'z') || (codePoint >= 'A' && codePoint <= 'Z');
    if (!letter) return std::nullopt;
    return KeyWord(0, static_cast<std::uint8_t>(codePoint & kControlMask));
  }
  // Typographic forms become plain, as on the caller's line.
  const std::optional<std::uint8_t> byte = TypedToCp437(static_cast<char32_t>(codePoint));
  if (!byte) return std::nullopt;
  return KeyWord(0, *byte);
}

std::optional<std::uint16_t> SymKeyWord(TermKeySym sym, int modifiers) {
  if (sym == TERMKEY_SYM_TAB && (modifiers & TERMKEY_KEYMOD_SHIFT)) return kBackTab;
  const auto* found = std::find_if(kSymKeys.begin(), kSymKeys.end(),
                                   [sym](const SymKey& k) { return k.sym == sym; });
  if (found == kSymKeys.end()) return std::nullopt;
  return found->word;
}

std::optional<std::uint16_t> ToKeyWord(const TermKeyKey& key) {
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
      return CharacterKeyWord(key.code.codepoint, key.modifiers);
    case TERMKEY_TYPE_FUNCTION:
      return FunctionKeyWord(key.code.number, key.modifiers);
    case TERMKEY_TYPE_KEYSYM:
      return SymKeyWord(key.code.sym, key.modifiers);
    default:
      return std::nullopt;  // mouse, reports, unknown sequences
  }
}

TermKey* NewTermKey(const TermKeyLibrary* lib, const std::string& term) {
  if (!lib) return nullptr;
  TermKey* tk = lib->newAbstract(term.c_str(), kFlags);
  return tk ? tk : lib->newAbstract(kFallbackTerm, kFlags);
}

}  // namespace

KeyDecoder::KeyDecoder(const std::string& term)
    : lib_(LoadTermKey(&problem_)),
      termkey_(NewTermKey(lib_, term)),
      escapeWaitMs_(termkey_ ? lib_->getWaitTime(termkey_) : 0) {}

KeyDecoder::~KeyDecoder() {
  if (termkey_) lib_->destroy(termkey_);
}

void KeyDecoder::Push(std::string_view bytes, long long nowMs, std::vector<std::uint16_t>& keys) {
  if (!termkey_ || bytes.empty()) return;
  std::string input = std::move(heldBack_) + std::string(bytes);
  heldBack_.clear();
  // libtermkey reads ESC [ [ as a whole (unknown) CSI sequence when nothing
  // follows yet, though the Linux console's F1-F5 go on with a letter: keep
  // it back, and whatever of it a read ends with (a terminal may send it a
  // byte at a time), until the next byte comes or the wait is over.
  for (std::size_t n = kConsoleFunctionPrefix.size(); n > 0; --n) {
    if (input.ends_with(kConsoleFunctionPrefix.substr(0, n))) {
      heldBack_ = input.substr(input.size() - n);
      input.resize(input.size() - n);
      break;
    }
  }
  std::string_view rest = input;
  bool incomplete = false;
  while (!rest.empty()) {
    const std::size_t taken = lib_->pushBytes(termkey_, rest.data(), rest.size());
    rest.remove_prefix(std::min(taken, rest.size()));
    incomplete = Drain(keys);
    if (taken == 0) break;  // buffer full of something it cannot decode
  }
  if (incomplete || !heldBack_.empty()) {
    partialSince_ = nowMs;
  } else {
    partialSince_.reset();
  }
}

bool KeyDecoder::Drain(std::vector<std::uint16_t>& keys) {
  TermKeyKey key;
  TermKeyResult result;
  while ((result = lib_->getKey(termkey_, &key)) == TERMKEY_RES_KEY) {
    if (auto word = ToKeyWord(key)) keys.push_back(*word);
  }
  return result == TERMKEY_RES_AGAIN;
}

void KeyDecoder::Expire(long long nowMs, std::vector<std::uint16_t>& keys) {
  if (!partialSince_ || nowMs - *partialSince_ < escapeWaitMs_) return;
  if (!heldBack_.empty()) {
    lib_->pushBytes(termkey_, heldBack_.data(), heldBack_.size());
    heldBack_.clear();
  }
  TermKeyKey key;
  while (lib_->getKeyForce(termkey_, &key) == TERMKEY_RES_KEY) {
    if (auto word = ToKeyWord(key)) keys.push_back(*word);
  }
  partialSince_.reset();
}

int KeyDecoder::MillisecondsToExpiry(long long nowMs) const {
  if (!partialSince_) return -1;
  return static_cast<int>(std::max(0LL, *partialSince_ + escapeWaitMs_ - nowMs));
}

}  // namespace inkpost::platform
