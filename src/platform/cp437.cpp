#include "platform/cp437.h"

#include <string_view>

namespace inkpost::platform {
namespace {

// One glyph per byte, 16 to a row. Byte 0 is drawn as a blank; 0xFF is the
// no-break space.
constexpr std::u16string_view kGlyphs =
    u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"        // 0x00
    u"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"        // 0x10
    u" !\"#$%&'()*+,-./"       // 0x20
    u"0123456789:;<=>?"        // 0x30
    u"@ABCDEFGHIJKLMNO"        // 0x40
    u"PQRSTUVWXYZ[\\]^_"       // 0x50
    u"`abcdefghijklmno"        // 0x60
    u"pqrstuvwxyz{|}~⌂"        // 0x70
    u"ÇüéâäàåçêëèïîìÄÅ"        // 0x80
    u"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"        // 0x90
    u"áíóúñÑªº¿⌐¬½¼¡«»"        // 0xA0
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"        // 0xB0
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"        // 0xC0
    u"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"        // 0xD0
    u"αßΓπΣσµτΦΘΩδ∞φε∩"        // 0xE0
    u"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // 0xF0

constexpr char32_t kAsciiEnd = 0x80;
static_assert(kGlyphs.size() == 256);
constexpr char32_t kUtf8TwoByteStart = 0x800;
constexpr char32_t kUtf8ThreeByteStart = 0x10000;

struct Plain {
  char32_t codePoint;
  char plain;
};
constexpr Plain kPlainForms[] = {
    {U'\u2018', '\''}, {U'\u2019', '\''}, {U'\u201A', '\''}, {U'\u201B', '\''}, {U'\u2039', '<'},
    {U'\u203A', '>'},  {U'\u201C', '"'},  {U'\u201D', '"'},  {U'\u201E', '"'},  {U'\u201F', '"'},
    {U'\u2010', '-'},  {U'\u2011', '-'},  {U'\u2012', '-'},  {U'\u2013', '-'},  {U'\u2014', '-'},
    {U'\u2015', '-'},  {U'\u2212', '-'},  {U'\u00A0', ' '},  {U'\u2007', ' '},  {U'\u202F', ' '},
};

}  // namespace

std::optional<char> PlainForm(char32_t codePoint) {
  for (const Plain& form : kPlainForms) {
    if (form.codePoint == codePoint) return form.plain;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> TypedToCp437(char32_t codePoint) {
  if (const std::optional<char> plain = PlainForm(codePoint))
    return static_cast<std::uint8_t>(*plain);
  return UnicodeToCp437(codePoint);
}

char32_t Cp437ToUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint) {
  // Typed control codes and ASCII are themselves; only the rest is looked up.
  if (codePoint < kAsciiEnd) return static_cast<std::uint8_t>(codePoint);
  for (std::size_t byte = kAsciiEnd; byte < kGlyphs.size(); ++byte) {
    if (kGlyphs[byte] == codePoint) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < kAsciiEnd) {
    out += static_cast<char>(cp);
  } else if (cp < kUtf8TwoByteStart) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < kUtf8ThreeByteStart) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace inkpost::platform
