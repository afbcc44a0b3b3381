// The small words of the edit: the texts of the edits as given, echoed and turned into DOS
// characters, counted by character, the words of values and attribute bits, lists in a message.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/settings.h"
#include "language/vocabulary.h"

namespace tarn::edit_engine {

/// The catalogue's row of a setting's index.
const Setting& setting_at_row(std::size_t row);

// A finding as the edit matches it with one found before: its kind, its fault and its text.
using FindingKey = std::tuple<FindingKind, Fault, std::string>;

/// The key by which a finding is matched.
FindingKey key_of(const Finding& finding);

/// A byte as an escape writes it: \xHH.
std::string escaped_byte(std::uint32_t value);

// A backslash before an x, which an echo writes as \x5C so that it reads as no escape.
bool starts_an_escape(const std::uint8_t* at, const std::uint8_t* end);

// A UTF-8 statement as a refusal echoes it: C0 controls, DEL and the C1 controls as \xNN (the
// code point), a byte of no whole character as \xNN (the byte); every other character as it is.
std::string echoed_utf8(std::string_view given);

// A UTF-8 text in the DOS character set, or why it cannot be: broken UTF-8, or a character the
// code page lacks (as written).
struct DosText {
  std::optional<std::string> bytes;
  std::string missing;
};

/// A text in UTF-8 turned into DOS characters, with the characters that have none.
DosText dos_from_utf8(std::string_view text);

// The characters of a stretch of the file as the reader counts them: carriage returns dropped,
// in a UTF-8 file each character one.
std::size_t characters_in(std::string_view bytes, bool utf8);

// The byte offset of character `index` of a text in the file's characters.
std::size_t offset_of_character(std::string_view text, std::size_t index, bool utf8);

/// Whether a character is a blank or a tab.
bool is_blank(char c);

// Counted in blocks whose counts fit a byte, which the compiler does many characters at a time:
// the line of a new line at the end of a file of many megabytes is known only by counting.
std::size_t count_of(std::string_view text, char c);

// "a", "a or b", "a, b or c".
std::string listed(const std::vector<std::string>& words, const char* last = " or ");

/// The bits of a setting's field in a parameter file; 0 for none, or a short file.
std::uint16_t field_of(const Setting& setting, std::span<const std::uint8_t> file);

// What a setting holds, as the edit compares it: its field's bytes; whether its slot is set, and
// its text. Where a text lies in the pool does not count: it moves with every text before it.
std::string value_of(const Setting& setting, std::span<const std::uint8_t> file);

struct AttributeWord {
  std::string name;   // as KEY.WORD names it: "file_attach"
  std::string words;  // as a statement writes it: "file attach"
  std::uint16_t bit;
  const Keyword<std::uint16_t>* row;
};

/// The attribute bits' words, for the keys of single bits (KEY.WORD).
std::vector<AttributeWord> attribute_words();

// The words of the bits set, in the order of the statement's words; "none" for none.
std::string bit_words(std::uint16_t bits, const std::vector<AttributeWord>& words);

// The bit that an attribute statement adds, by the last word it read (its value's word).
std::uint16_t bit_of_word(std::string_view word, const std::vector<AttributeWord>& words);

/// The settings that a statement set, in its order.
std::vector<std::size_t> settings_of(const StatementRecord& record);

}  // namespace tarn::edit_engine
