// The classes of the 256 byte values as the statement reader sees them: ASCII's, with every byte
// from 128 up taking the class of the byte 128 below it.
#pragma once

#include <array>
#include <cstdint>

namespace tarn {

enum class CharClass : std::uint8_t { control, white, punctuation, digit, upper, lower };

constexpr CharClass ascii_class(int c) {
  if (c == ' ' || (c >= 9 && c <= 13)) return CharClass::white;
  if (c < 32 || c == 127) return CharClass::control;
  if (c >= '0' && c <= '9') return CharClass::digit;
  if (c >= 'A' && c <= 'Z') return CharClass::upper;
  if (c >= 'a' && c <= 'z') return CharClass::lower;
  return CharClass::punctuation;
}

constexpr std::array<CharClass, 256> make_char_classes() {
  std::array<CharClass, 256> classes{};
  for (int c = 0; c < 256; ++c) classes[c] = ascii_class(c & 0x7F);
  return classes;
}

inline constexpr std::array<CharClass, 256> char_classes = make_char_classes();

constexpr CharClass class_of(char c) { return char_classes[static_cast<std::uint8_t>(c)]; }
constexpr bool is_white(char c) { return class_of(c) == CharClass::white; }
constexpr bool is_punctuation(char c) { return class_of(c) == CharClass::punctuation; }
constexpr bool is_digit(char c) { return class_of(c) == CharClass::digit; }
constexpr bool is_upper(char c) { return class_of(c) == CharClass::upper; }
constexpr bool is_letter(char c) { return is_upper(c) || class_of(c) == CharClass::lower; }
constexpr bool is_word_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

/// A letter in lower case as the statement reader lowers it, by its class: the bytes from 0xC1 to
/// 0xDA become 0xE1 to 0xFA, as A to Z become a to z.
constexpr char lower_case(char c) { return is_upper(c) ? static_cast<char>(c + 32) : c; }

}  // namespace tarn
