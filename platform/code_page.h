// The DOS character set of the host's PC (code page 437): the character of each byte from 128 to
// 255, for showing DOS texts on a modern terminal and for turning DOS names into host names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarn::platform {

/// The Unicode character of each byte from 128 to 255, by byte value less 128. Bytes below 128
/// are ASCII.
inline constexpr std::array<char16_t, 128> code_page_437{{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
}};

/// The Unicode character that a DOS byte shows.
constexpr char32_t dos_character(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{code_page_437[byte - 0x80]};
}

/// The DOS byte of a Unicode character; empty when the code page has none for it.
std::optional<std::uint8_t> dos_byte(char32_t character);

/// Appends the UTF-8 form of a Unicode character to `out`.
void append_utf8(char32_t character, std::string& out);

/// A DOS text in UTF-8: every byte from 128 to 255 becomes the character it shows.
std::string dos_text_in_utf8(std::string_view text);

/// How a UTF-8 character reads: whole, cut short by the end of the bytes, or broken.
enum class Utf8 { whole, cut_short, broken };

/// A UTF-8 character as it was decoded: its state, and when whole its bytes (1 for an ASCII byte)
/// and its value.
struct Utf8Character {
  Utf8 state;
  std::size_t length = 0;
  char32_t character = 0;
};

/// The UTF-8 character that begins at `from`, before `to` (which must lie past `from`): whole,
/// cut short by `to` (every byte so far fits), or broken (a byte that cannot begin a character, a
/// continuation byte out of place, an overlong form, a surrogate, or a value beyond U+10FFFF).
Utf8Character utf8_character(const std::uint8_t* from, const std::uint8_t* to);

/// A host path in UTF-8: its well-formed UTF-8 sequences as they are, every other byte (a name
/// made from a DOS name's raw bytes) as the DOS character it shows.
std::string host_path_in_utf8(std::string_view path);

/// Bytes in ASCII: every byte above 127 as "\xNN" (two capital hex digits), and a backslash that
/// stands before an "x" as "\x5C", so that every escape reads back as one byte.
std::string escaped_to_ascii(std::string_view bytes);

}  // namespace tarn::platform
