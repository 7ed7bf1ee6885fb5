#include "platform/linux/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace inkpost::platform {
namespace {

using Keys = std::vector<std::uint16_t>;

struct Case {
  const char* term;
  std::string bytes;
  Keys keys;
};

// What xterm, tmux (TERM=screen or tmux-256color) and the Linux console send.
const Case kCases[] = {
    {"xterm", "\x1bOP", {KeyWord(scan::kF1, 0)}},
    {"xterm", "\x1b[15~", {KeyWord(scan::kF5, 0)}},
    {"xterm", "\x1b[19~", {KeyWord(scan::kF8, 0)}},
    {"xterm", "\x1b[21~", {KeyWord(scan::kF10, 0)}},
    {"xterm", "\x1b[21;5~", {0x6700}},  // Ctrl-F10
    {"xterm", "\x1b[1;2P", {0x5400}},   // Shift-F1
    {"xterm", "\x1b[1;3P", {0x6800}},   // Alt-F1
    {"xterm", "\x1b[23~", {0x8500}},    // F11
    {"xterm", "\x1b[H", {KeyWord(scan::kHome, 0)}},
    {"xterm", "\x1bOH", {KeyWord(scan::kHome, 0)}},
    {"xterm", "\x1b[F", {KeyWord(scan::kEnd, 0)}},
    {"xterm", "\x1bOF", {KeyWord(scan::kEnd, 0)}},
    {"xterm", "\x1b[5~", {KeyWord(scan::kPgUp, 0)}},
    {"xterm", "\x1b[6~", {KeyWord(scan::kPgDn, 0)}},
    {"xterm", "\x1b[A", {KeyWord(scan::kUp, 0)}},
    {"xterm", "\x1b[B", {KeyWord(scan::kDown, 0)}},
    {"xterm", "\x1b[C", {KeyWord(scan::kRight, 0)}},
    {"xterm", "\x1b[D", {KeyWord(scan::kLeft, 0)}},
    {"xterm", "\x1bOA", {KeyWord(scan::kUp, 0)}},
    {"xterm", "\x1b[2~", {KeyWord(scan::kInsert, 0)}},
    {"xterm", "\x1b[3~", {KeyWord(scan::kDelete, 0)}},
    {"xterm", "\x1b[Z", {0x0F00}},  // Shift-Tab
    {"screen", "\x1bOP", {KeyWord(scan::kF1, 0)}},
    {"screen", "\x1b[15~", {KeyWord(scan::kF5, 0)}},
    {"screen", "\x1b[19~", {KeyWord(scan::kF8, 0)}},
    {"screen", "\x1b[21~", {KeyWord(scan::kF10, 0)}},
    {"screen", "\x1b[21;5~", {0x6700}},
    {"screen", "\x1b[1~", {KeyWord(scan::kHome, 0)}},
    {"screen", "\x1b[4~", {KeyWord(scan::kEnd, 0)}},
    {"screen", "\x1b[5~", {KeyWord(scan::kPgUp, 0)}},
    {"screen", "\x1b[6~", {KeyWord(scan::kPgDn, 0)}},
    {"screen", "\x1bOA", {KeyWord(scan::kUp, 0)}},
    // tmux-256color's terminfo names Ctrl-F10 "F34".
    {"tmux-256color", "\x1b[21;5~", {0x6700}},
    {"tmux-256color", "\x1b[15~", {KeyWord(scan::kF5, 0)}},
    {"tmux-256color", "\x1b[1~", {KeyWord(scan::kHome, 0)}},
    {"tmux-256color", "\x1b[4~", {KeyWord(scan::kEnd, 0)}},
    {"linux", "\x1b[[A", {KeyWord(scan::kF1, 0)}},
    {"linux", "\x1b[[E", {KeyWord(scan::kF5, 0)}},
    {"linux", "\x1b[19~", {KeyWord(scan::kF8, 0)}},
    {"linux", "\x1b[21~", {KeyWord(scan::kF10, 0)}},
    {"linux", "\x1b[1~", {KeyWord(scan::kHome, 0)}},
    {"linux", "\x1b[4~", {KeyWord(scan::kEnd, 0)}},
    {"linux", "\x1b[5~", {KeyWord(scan::kPgUp, 0)}},
    {"linux", "\x1b[6~", {KeyWord(scan::kPgDn, 0)}},
    {"linux", "\x1b[A", {KeyWord(scan::kUp, 0)}},
    // An unknown terminal still has the ANSI sequences.
    {"no-such-terminal", "\x1b[19~", {KeyWord(scan::kF8, 0)}},
    {"no-such-terminal", "\x1b[4~", {KeyWord(scan::kEnd, 0)}},
    {"", "\x1b[A", {KeyWord(scan::kUp, 0)}},
    // Ordinary keys.
    {"xterm", "a", {0x0061}},
    {"xterm", "Z", {0x005A}},
    {"xterm", " ", {0x0020}},
    {"xterm", "\r", {KeyWord(scan::kEnter, 0x0D)}},
    {"xterm", "\x7f", {KeyWord(scan::kBackspace, 0x08)}},
    {"xterm", "\t", {KeyWord(scan::kTab, 0x09)}},
    {"xterm", "\x03", {0x0003}},  // Ctrl-C is a key like any other
    {"xterm", "\x01\x1a", {0x0001, 0x001A}},
    {"xterm", "\xc3\xa9", {0x0082}},  // é
    {"xterm", "\xc2\xbd", {0x00AB}},  // ½
    {"xterm", "\xe2\x82\xac", {}},    // € has no glyph in code page 437
    // What a desktop's keyboard layout types: the plain forms, as the caller's line makes them.
    {"xterm",
     "\xe2\x80\x93\xe2\x80\x9c\xe2\x80\x9d\xe2\x80\x99\xc2\xa0",
     {0x002D, 0x0022, 0x0022, 0x0027, 0x0020}},  // – “ ” ’ no-break space
    {"xterm", "\x1bx", {}},                      // Alt-x
    {"xterm", "ab\r", {0x0061, 0x0062, KeyWord(scan::kEnter, 0x0D)}},
    {"xterm", "\x1b[A\x1b[B", {KeyWord(scan::kUp, 0), KeyWord(scan::kDown, 0)}},
};

std::string Show(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    if (c < 0x20 || c >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

TEST(KeyDecoderTest, DecodesTerminalSequencesIntoBiosKeyWords) {
  for (const Case& c : kCases) {
    KeyDecoder decoder(c.term);
    Keys keys;
    decoder.Push(c.bytes, 0, keys);
    EXPECT_EQ(keys, c.keys) << c.term << " " << Show(c.bytes);
    EXPECT_EQ(decoder.MillisecondsToExpiry(0), -1) << c.term << " " << Show(c.bytes);
  }
}

// A line or a pty may cut a sequence anywhere; the keys must not change.
TEST(KeyDecoderTest, SequencesSplitAcrossReadsGiveTheSameKeys) {
  for (const Case& c : kCases) {
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder(c.term);
      Keys keys;
      decoder.Push(c.bytes.substr(0, cut), 0, keys);
      decoder.Push(c.bytes.substr(cut), 10, keys);
      EXPECT_EQ(keys, c.keys) << c.term << " " << Show(c.bytes) << " cut at " << cut;
    }
    KeyDecoder decoder(c.term);  // and a byte at a time
    Keys keys;
    for (std::size_t i = 0; i < c.bytes.size(); ++i)
      decoder.Push(c.bytes.substr(i, 1), static_cast<int>(i), keys);
    EXPECT_EQ(keys, c.keys) << c.term << " " << Show(c.bytes) << " a byte at a time";
  }
}

TEST(KeyDecoderTest, LoneEscapeCountsOnlyAfterTheEscapeWait) {
  KeyDecoder decoder("xterm");
  const int wait = decoder.escapeWaitMs();
  ASSERT_GT(wait, 0);
  Keys keys;
  decoder.Push("\x1b", 1000, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(decoder.MillisecondsToExpiry(1000), wait);
  decoder.Expire(1000 + wait - 1, keys);
  EXPECT_TRUE(keys.empty());
  decoder.Expire(1000 + wait, keys);
  EXPECT_EQ(keys, Keys{KeyWord(scan::kEsc, 0x1B)});
  EXPECT_EQ(decoder.MillisecondsToExpiry(1000 + wait), -1);
}

TEST(KeyDecoderTest, EachByteOfAnIncompleteSequenceRestartsTheWait) {
  KeyDecoder decoder("xterm");
  const int wait = decoder.escapeWaitMs();
  Keys keys;
  decoder.Push("\x1b", 0, keys);
  decoder.Push("[", wait - 1, keys);
  decoder.Expire(wait, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(decoder.MillisecondsToExpiry(wait), wait - 1);
  decoder.Push("A", wait + 1, keys);
  EXPECT_EQ(keys, Keys{KeyWord(scan::kUp, 0)});
}

TEST(KeyDecoderTest, EscapeFollowedByAnotherKeyGivesBoth) {
  KeyDecoder decoder("xterm");
  Keys keys;
  decoder.Push("\x1b", 0, keys);
  decoder.Expire(decoder.escapeWaitMs(), keys);
  decoder.Push("\x1b", 100, keys);
  decoder.Expire(100 + decoder.escapeWaitMs(), keys);
  decoder.Push("q", 200, keys);
  EXPECT_EQ(keys, (Keys{KeyWord(scan::kEsc, 0x1B), KeyWord(scan::kEsc, 0x1B), 0x0071}));
}

}  // namespace
}  // namespace inkpost::platform
