// The completions at a place of an open document: the keywords that its statement reads next,
// from the keyword tables of the vocabulary.
#include <string_view>

#include "common/text_bytes.h"
#include "language/char_class.h"
#include "language/vocabulary.h"
#include "lsp/feature_text.h"
#include "lsp/statement_words.h"

namespace tarn::lsp {
namespace {

using nlohmann::json;

template <typename Action, std::size_t N>
bool matches(const KeywordTable<Action, N>& table, const std::string& word, std::string_view full) {
  const auto* row = find_row(table, word.c_str());
  return row != nullptr && full == row->full_word;
}

// The keyword tables that the statement of `words` (the words before the one being written)
// reads next.
std::vector<VocabularyTable> tables_after(const std::vector<std::string>& words) {
  if (words.empty()) return {words_of(statement_words)};
  const auto* statement = find_row(statement_words, words[0].c_str());
  if (statement == nullptr) return {};
  const std::string_view s = statement->full_word;
  const std::size_t n = words.size();
  const auto word = [&](std::size_t i) { return i < n ? words[i] : std::string(); };
  if (s == "modem" && n == 1) return {words_of(modem_words)};
  if (s == "logon") {
    if (n == 1) return {words_of(logon_options)};
    if (n == 2 && matches(logon_options, word(1), "level")) return {words_of(privilege_words)};
  }
  if (s == "define") {
    if (n == 1) return {words_of(privilege_words)};
    if (n == 2) return {words_of(define_items)};
    if (n == 3 && matches(define_items, word(2), "file")) return {words_of(file_items)};
  }
  if ((s == "uses" || s == "file" || s == "path") && n == 1) return {words_of(file_kinds)};
  if (s == "extern" && n == 1) return {words_of(protocols)};
  if (s == "show" && n == 1) return {words_of(show_words)};
  if (s == "matrix") {
    if (n == 1) return {words_of(matrix_options)};
    const auto* option = find_row(matrix_options, word(1).c_str());
    const std::string_view o = option != nullptr ? option->full_word : "";
    if (o == "refuse" && n == 2) return {words_of(refuse_words)};
    if (o == "after" && n == 2) return {words_of(mail_kinds)};
    if (o == "after" && n == 3) return {words_of(exit_words)};
    if ((o == "ask" || o == "assume") && n == 2) {
      return {words_of(leading_attribute_words), words_of(file_attribute_word),
              words_of(trailing_attribute_words)};
    }
    if ((o == "ask" || o == "assume") && n == 3 && word(2) == "file") {
      return {words_of(file_attribute_words)};
    }
    if (o == "kludge" && n == 2) return {words_of(privilege_words)};
  }
  if (s == "echo") {
    if (n == 1) return {words_of(echo_words)};
    if (n == 2) return {words_of(privilege_words)};
  }
  if (s == "kill" && n == 1) return {words_of(kill_words)};
  if ((s == "outside" || s == "zero") && n == 1) return {words_of(method_words)};
  if (s == "date" && n == 1) return {words_of(date_styles)};
  return {};
}

}  // namespace

json completions_at(const OpenDocument& document, const Position& place,
                    PositionEncoding encoding) {
  json items = json::array();
  const std::size_t offset =
      offset_of_position(document.text, document.protocol_lines, place, encoding);
  const LineAndColumn at = byte_column_of_offset(places_of(document), offset);
  const TextSpan line = whole_line(document, at.line);
  const std::string_view before =
      std::string_view(document.text).substr(line.begin, offset - line.begin);
  const char comment = document.analysis.comment_char;
  const std::size_t first = before.find_first_not_of(" \t");
  if (comment != 0 && before.find(comment) != std::string_view::npos) return items;
  if (comment == 0 && first != std::string_view::npos && is_punctuation(before[first])) {
    return items;
  }
  bool inside = false;
  std::vector<std::string> words = words_before(before, inside);
  std::string typed;
  if (inside) {
    typed = words.back();
    words.pop_back();
  }
  const std::string statement = words.empty() ? std::string() : [&] {
    const auto* row = find_row(statement_words, words[0].c_str());
    return row != nullptr ? std::string(row->full_word) : std::string();
  }();
  for (const VocabularyTable& table : tables_after(words)) {
    for (const VocabularyWord& word : table.words) {
      if (!typed.empty() && !word.full_word.starts_with(typed) && !typed.starts_with(word.prefix)) {
        continue;
      }
      std::string detail = words.empty()
                               ? statement_summary(word.full_word)
                               : keyword_description(statement, table.name, word.full_word);
      items.push_back({{"label", word.full_word},
                       {"kind", 14},
                       {"detail", detail},
                       {"documentation", concat("Letters that count: ", word.prefix)}});
    }
  }
  return items;
}

}  // namespace tarn::lsp
