// The DOS character set of the host's PC: known bytes and their characters, both ways, DOS texts
// and host paths in UTF-8, and bytes escaped to ASCII for a locale of another character set.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tarn::platform {
namespace {

// Each row checks three functions against one another's data: byte to character, character to
// byte, and byte to UTF-8. The last two rows show that ASCII bytes, 0x7F included, keep their own
// number.
TEST(CodePage, KnownBytesShowTheirCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t character;
    const char* utf8;
  };
  const Case cases[] = {
      {0x81, U'\u00FC', "\xC3\xBC"},      // ü
      {0x9B, U'\u00A2', "\xC2\xA2"},      // ¢
      {0xB3, U'\u2502', "\xE2\x94\x82"},  // │
      {0xC9, U'\u2554', "\xE2\x95\x94"},  // ╔
      {0xE1, U'\u00DF', "\xC3\x9F"},      // ß
      {0xFF, U'\u00A0', "\xC2\xA0"},      // no-break space
      {0x41, U'A', "A"},
      {0x7F, U'\u007F', "\x7F"},
  };
  for (const Case& c : cases) {
    // The cast makes a failure show the byte as a number; a uint8_t could be printed as a raw
    // character.
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(dos_character(c.byte), c.character);
    EXPECT_EQ(dos_byte(c.character), c.byte);
    EXPECT_EQ(dos_text_in_utf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
  }
}

// The round trip also proves that no two bytes share a character, since one of them would come
// back as the other. The counter is an int because a uint8_t would wrap from 255 to 0 and never
// end the loop.
TEST(CodePage, EveryByteComesBackFromItsCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(dos_byte(dos_character(static_cast<std::uint8_t>(byte))), byte) << byte;
  }
}

// U+0080 is here because above 0x7F a character's number is not its byte: byte 0x80 exists, yet it
// stands for another character.
TEST(CodePage, CharactersOutsideTheCodePageHaveNoByte) {
  for (const char32_t character : {U'\u20AC', U'\u263A', U'\u0080', U'\u00C0', U'\uFFFD'}) {
    EXPECT_FALSE(dos_byte(character).has_value()) << static_cast<unsigned>(character);
  }
}

TEST(CodePage, ADosTextInUtf8) {
  EXPECT_EQ(dos_text_in_utf8("J\x81rgen \xC9\xCD\xBB"),
            "J\xC3\xBCrgen \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
  EXPECT_EQ(dos_text_in_utf8(""), "");
}

TEST(CodePage, TheUtf8DecoderTakesWellFormedCharactersAlone) {
  struct Case {
    std::string bytes;
    Utf8 state;
    std::size_t length;
    char32_t character;
  };
  const Case cases[] = {
      {"A", Utf8::whole, 1, U'A'},
      {"\xC3\xA9x", Utf8::whole, 2, U'\u00E9'},             // é, and what follows it
      {"\xE2\x82\xAC", Utf8::whole, 3, U'\u20AC'},          // €
      {"\xF0\x9F\x98\x80", Utf8::whole, 4, U'\U0001F600'},  // the largest form
      {"\xF4\x8F\xBF\xBF", Utf8::whole, 4, U'\U0010FFFF'},  // the last character
      {"\xE2\x82", Utf8::cut_short, 0, 0},                  // the end before the third byte
      {"\xF0\x9F", Utf8::cut_short, 0, 0},
      {"\x80", Utf8::broken, 0, 0},              // a continuation byte alone
      {"\xC3x", Utf8::broken, 0, 0},             // a lead without its continuation
      {"\xC0\x80", Utf8::broken, 0, 0},          // an overlong NUL
      {"\xE0\x80\x80", Utf8::broken, 0, 0},      // overlong in three bytes
      {"\xF0\x80\x80\x80", Utf8::broken, 0, 0},  // overlong in four bytes
      {"\xED\xA0\x80", Utf8::broken, 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", Utf8::broken, 0, 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", Utf8::broken, 0, 0},
      {"\xFF", Utf8::broken, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(escaped_to_ascii(c.bytes));
    const auto* const from = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    const Utf8Character decoded = utf8_character(from, from + c.bytes.size());
    EXPECT_EQ(decoded.state, c.state);
    if (c.state != Utf8::whole) continue;
    EXPECT_EQ(decoded.length, c.length);
    EXPECT_EQ(decoded.character, c.character);
  }
}

// Only well-formed UTF-8 is kept. The overlong C0 AF, the surrogate ED A0 80 and F4 90 80 80,
// which would be U+110000, are instead shown byte by byte as DOS characters.
TEST(CodePage, AHostPathKeepsItsUtf8AndShowsOtherBytesAsDosCharacters) {
  struct Case {
    const char* name;
    std::string path;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII", "/srv/bbs/Bbs.Prm", "/srv/bbs/Bbs.Prm"},
      {"UTF-8 of two, three and four bytes", "/j\xC3\xBCrgen/\xE2\x95\x94/\xF0\x9F\x98\x80",
       "/j\xC3\xBCrgen/\xE2\x95\x94/\xF0\x9F\x98\x80"},
      {"a DOS name's raw bytes", "/BEGR\x9A\x9ASUNG.BBS", "/BEGR\xC3\x9C\xC3\x9CSUNG.BBS"},
      {"a sequence cut short", "a\xC3", "a\xE2\x94\x9C"},
      {"an overlong form", "\xC0\xAF", "\xE2\x94\x94\xC2\xBB"},
      {"a surrogate", "\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\xE2\x8C\xA0\xC3\x89\xC3\x87\xC3\x87"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_path_in_utf8(c.path), c.utf8) << c.name;
  }
}

// A backslash is escaped, as \x5C, only when a small x follows it, so that a literal \x41 in the
// input cannot be mistaken for an escaped byte. Of two backslashes before an x, only the second is
// escaped. Bytes from 0x80 up become \x and two capital hex digits.
TEST(CodePage, BytesEscapedToAsciiReadBackAsOneByteEach) {
  struct Case {
    std::string bytes;
    std::string ascii;
  };
  const Case cases[] = {
      {"C:\\BOARD\\", "C:\\BOARD\\"},
      {"J\x81rgen", "J\\x81rgen"},
      {"\xC3\xBC", "\\xC3\\xBC"},
      {"a\\x41", "a\\x5Cx41"},       // a backslash before an x
      {"C:\\XFER\\", "C:\\XFER\\"},  // before a capital X it is no escape
      {"\\\\x", "\\\\x5Cx"},
      {"end\\", "end\\"},
      {"\x7F\x80\xFF", "\x7F\\x80\\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped_to_ascii(c.bytes), c.ascii) << c.bytes;
}

}  // namespace
}  // namespace tarn::platform
