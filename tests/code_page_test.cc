// The DOS character set of the host's PC: known bytes and their characters, both ways, and DOS
// texts in UTF-8.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace tarn::platform {
namespace {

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
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(dos_character(c.byte), c.character);
    EXPECT_EQ(dos_byte(c.character), c.byte);
    EXPECT_EQ(dos_text_in_utf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
  }
}

TEST(CodePage, EveryByteComesBackFromItsCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(dos_byte(dos_character(static_cast<std::uint8_t>(byte))), byte) << byte;
  }
}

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

}  // namespace
}  // namespace tarn::platform
