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

// What a byte adds to a word: itself, lower-cased when it is of the upper-case class; 0 when it
// cannot stand in a word (only letters, digits and "_" can).
constexpr std::array<char, 256> make_word_characters() {
  std::array<char, 256> word{};
  for (int c = 1; c < 256; ++c) {
    const CharClass cls = char_classes[static_cast<std::size_t>(c)];
    const bool in_word =
        cls == CharClass::upper || cls == CharClass::lower || cls == CharClass::digit || c == '_';
    if (in_word)
      word[static_cast<std::size_t>(c)] = static_cast<char>(cls == CharClass::upper ? c + 32 : c);
  }
  return word;
}

inline constexpr std::array<char, 256> word_characters = make_word_characters();

constexpr CharClass class_of(char c) { return char_classes[static_cast<std::uint8_t>(c)]; }
constexpr bool is_white(char c) { return class_of(c) == CharClass::white; }
constexpr bool is_punctuation(char c) { return class_of(c) == CharClass::punctuation; }
constexpr bool is_digit(char c) { return class_of(c) == CharClass::digit; }
constexpr bool is_upper(char c) { return class_of(c) == CharClass::upper; }
constexpr bool is_letter(char c) { return is_upper(c) || class_of(c) == CharClass::lower; }
constexpr bool is_word_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

/// A byte as a word holds it (lower-cased), or 0 when it ends the word.
constexpr char word_character(char c) { return word_characters[static_cast<std::uint8_t>(c)]; }

}  // namespace tarn
