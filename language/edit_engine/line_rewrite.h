// The rewrite of a statement's line: the shape of its words and value, and the fewest splices that
// turn one shape into another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "language/edit_engine/control_reading.h"
#include "language/edit_engine/edit_engine.h"
#include "language/vocabulary.h"

namespace tarn::edit_engine {

// A setting whose value is one word, which the edit replaces whole.
bool has_word_value(SettingKind kind);

// A setting whose value is a word of the language (a port, a level, an option word), which the
// file may write in any case; a number, a text, a name and a date style are not.
bool has_keyword_value(SettingKind kind);

// The parts of a statement that sets one setting: the words that the statement reads before its
// value, and the value; offsets into the bytes it lies in.
struct Shape {
  std::uint64_t begin = 0;  // the statement word
  std::vector<Range> words;
  Range value;
};

/// The words within a stretch of bytes, as blanks separate them.
std::vector<Range> blank_separated(std::string_view bytes, Range within);

// The value's whole word: on past the characters that end a number, back over letters and digits
// that the number reading passed over, never into the words before it.
Range whole_word(std::string_view bytes, Range value, std::uint64_t words_end, char comment);

// `number_from` and the spans are offsets into `bytes`.
Shape shape_of(std::string_view bytes, const StatementRecord& record, std::size_t setting,
               std::optional<std::uint64_t> number_from, char comment);

/// The bytes of a range.
std::string_view text_of(std::string_view bytes, Range range);

// Two words are the same when they are equal in any case, or when both select the same row of a
// table of the language ("Privil" and "privilege").
bool same_word(std::string_view a, std::string_view b, const std::vector<VocabularyTable>& tables);

// The splices that make the file's statement say what the argument's says: each word that
// differs, and the value; where the two have not the same number of words, everything from the
// first that differs on. Each word of the language written takes the case of the one it replaces.
std::vector<Splice> splices_between(std::string_view file, const Shape& old_shape,
                                    std::string_view statement, const Shape& new_shape,
                                    const std::vector<VocabularyTable>& tables, bool keyword_value);

// The argument's statement from its word `from` to the end of its value, in place of the file's
// from its own word `from` on: each word of the language in the case of the file's word at its
// place (the last one's past the file's), the value too where it is such a word.
std::string replacing_text(std::string_view file, const Shape& old_shape,
                           std::string_view statement, const Shape& new_shape, std::size_t from,
                           bool keyword_value);

/// The bytes from `base` to `end` with the splices, which lie within them, applied.
std::string applied(std::string_view bytes, std::uint64_t base, std::uint64_t end,
                    const std::vector<Splice>& splices);

}  // namespace tarn::edit_engine
