// What the server's features share on an open document: its places as the protocol's JSON, the
// stretches of its text that a finding or a line takes, and the words and statements of a line.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "language/findings.h"
#include "lsp/analysis.h"
#include "lsp/document.h"
#include "lsp/features.h"

namespace tarn::lsp {

/// The document's text with its check lines, for the byte columns of the check.
BytePlaces places_of(const OpenDocument& document);

/// A place of the document, at a byte offset, as the protocol's Position.
nlohmann::json position_json(const OpenDocument& document, std::size_t offset,
                             PositionEncoding encoding);

/// The Range between two byte offsets of the document.
nlohmann::json range_json(const OpenDocument& document, std::size_t begin, std::size_t end,
                          PositionEncoding encoding);

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// Where the check line that holds `offset` ends, before its line end and trailing blanks.
std::size_t end_of_line(std::string_view text, std::size_t offset);

/// The run of characters other than blanks and line ends from `offset` on.
std::size_t end_of_word(std::string_view text, std::size_t offset);

/// The stretch of the text that a finding is about: the word at fault, or the rest of the line.
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

/// The word at a place of the check, or nothing for the file as a whole.
TextSpan span_of_place(const OpenDocument& document, const FilePlace& place);

/// The stretch that a finding is about, as its diagnostic's range shows it.
TextSpan span_of_finding(const OpenDocument& document, const Finding& finding);

/// The stretch of a whole check line, its line end included.
TextSpan whole_line(const OpenDocument& document, std::int64_t line);

/// The words of a line before the cursor, lower-cased, and whether the cursor is inside one.
std::vector<std::string> words_before(std::string_view line, bool& inside_word);

/// The statement of a line that holds the byte `column_offset` of it (a line longer than a piece
/// holds several), or the line's first.
const SeenStatement* statement_on_line(const Analysis& analysis, std::int64_t line,
                                       std::uint64_t column_offset);

/// The diagnostic of one finding as a value, for the code actions that name it.
nlohmann::json diagnostic_of(const OpenDocument& document, const Finding& finding,
                             PositionEncoding encoding);

}  // namespace tarn::lsp
