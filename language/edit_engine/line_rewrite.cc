// The shapes of statements and the splices between them.
#include "language/edit_engine/line_rewrite.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "common/text_bytes.h"
#include "language/char_class.h"
#include "language/edit_engine/word_case.h"
#include "language/vocabulary.h"

namespace tarn::edit_engine {

bool has_word_value(SettingKind kind) {
  switch (kind) {
    case SettingKind::number:
    case SettingKind::rate:
    case SettingKind::port:
    case SettingKind::busy_mode:
    case SettingKind::level:
    case SettingKind::date_style:
    case SettingKind::kill_mode:
    case SettingKind::class_limit:
      return true;
    default:
      return false;
  }
}

bool has_keyword_value(SettingKind kind) {
  switch (kind) {
    case SettingKind::flag:
    case SettingKind::port:
    case SettingKind::busy_mode:
    case SettingKind::level:
    case SettingKind::kill_mode:
    case SettingKind::attribute_bits:
      return true;
    default:
      return false;
  }
}

std::vector<Range> blank_separated(std::string_view bytes, Range within) {
  std::vector<Range> words;
  std::uint64_t at = within.begin;
  while (at < within.end) {
    while (at < within.end && is_blank(bytes[at])) ++at;
    if (at == within.end) break;
    const std::uint64_t begin = at;
    while (at < within.end && !is_blank(bytes[at])) ++at;
    words.push_back({begin, at});
  }
  return words;
}

Range whole_word(std::string_view bytes, Range value, std::uint64_t words_end, char comment) {
  while (value.end < bytes.size()) {
    const char c = bytes[value.end];
    if (is_blank(c) || static_cast<std::uint8_t>(c) < 32 || (comment != 0 && c == comment)) break;
    ++value.end;
  }
  while (value.begin > words_end && is_word_char(bytes[value.begin - 1])) --value.begin;
  return value;
}

Shape shape_of(std::string_view bytes, const StatementRecord& record, std::size_t setting,
               std::optional<std::uint64_t> number_from, char comment) {
  Shape shape;
  shape.begin = record.statement.begin;
  const SetValue* set = value_set(record, setting);
  Range value{set->value.begin, set->value.end};
  std::uint64_t words_end = value.begin;
  if (number_from && *number_from >= shape.begin && *number_from <= value.begin) {
    words_end = *number_from;
  }
  const SettingKind kind = setting_at_row(setting).kind;
  if (has_word_value(kind)) value = whole_word(bytes, value, words_end, comment);
  shape.words = blank_separated(bytes, {shape.begin, std::min(words_end, value.begin)});
  if (kind == SettingKind::method) {
    // The method word is a word of the statement; the command that follows it is the value.
    std::uint64_t at = value.begin;
    while (at < value.end && !is_blank(bytes[at])) ++at;
    shape.words.push_back({value.begin, at});
    while (at < value.end && is_blank(bytes[at])) ++at;
    value.begin = at;
  }
  shape.value = value;
  return shape;
}

std::string_view text_of(std::string_view bytes, Range range) {
  return bytes.substr(range.begin, range.end - range.begin);
}

bool same_word(std::string_view a, std::string_view b, const std::vector<VocabularyTable>& tables) {
  if (ascii_lowered(a) == ascii_lowered(b)) return true;
  const auto word_part = [](std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && is_word_char(text[length])) ++length;
    return ascii_lowered(text.substr(0, length));
  };
  const std::string first = word_part(a);
  const std::string second = word_part(b);
  if (first.empty() || second.empty()) return false;
  for (const VocabularyTable& table : tables) {
    for (const VocabularyWord& row : table.words) {
      if (keyword_matches(first.c_str(), row.prefix.c_str(), row.match_length) &&
          keyword_matches(second.c_str(), row.prefix.c_str(), row.match_length)) {
        return true;
      }
    }
  }
  return false;
}

std::vector<Splice> splices_between(std::string_view file, const Shape& old_shape,
                                    std::string_view statement, const Shape& new_shape,
                                    const std::vector<VocabularyTable>& tables,
                                    bool keyword_value) {
  std::vector<Splice> splices;
  const auto& old_words = old_shape.words;
  const auto& new_words = new_shape.words;
  if (old_words.size() == new_words.size()) {
    for (std::size_t i = 0; i < old_words.size(); ++i) {
      const std::string_view was = text_of(file, old_words[i]);
      const std::string_view now = text_of(statement, new_words[i]);
      if (!same_word(was, now, tables)) {
        splices.push_back({old_words[i].begin, old_words[i].end, in_case(now, case_form(was))});
      }
    }
    const std::string_view was = text_of(file, old_shape.value);
    std::string now(text_of(statement, new_shape.value));
    if (keyword_value) now = in_case(now, case_form(was));
    if (was != now) {
      // A value written where there was none must not join the word before it.
      const std::uint64_t at = old_shape.value.begin;
      if (was.empty() && !now.empty() && at > old_shape.begin && !is_blank(file[at - 1])) {
        now.insert(0, 1, ' ');
      }
      splices.push_back({old_shape.value.begin, old_shape.value.end, std::move(now)});
    }
    return splices;
  }
  std::size_t i = 0;
  while (i < old_words.size() && i < new_words.size() &&
         same_word(text_of(file, old_words[i]), text_of(statement, new_words[i]), tables)) {
    ++i;
  }
  const std::uint64_t from = i < old_words.size() ? old_words[i].begin : old_shape.value.begin;
  splices.push_back({from, old_shape.value.end,
                     replacing_text(file, old_shape, statement, new_shape, i, keyword_value)});
  return splices;
}

std::string replacing_text(std::string_view file, const Shape& old_shape,
                           std::string_view statement, const Shape& new_shape, std::size_t from,
                           bool keyword_value) {
  // The pieces from word `from` on, the value last; a piece of the argument takes the form of the
  // file's piece at its place.
  std::vector<CaseForm> forms;
  for (std::size_t k = from; k < old_shape.words.size(); ++k) {
    forms.push_back(case_form(text_of(file, old_shape.words[k])));
  }
  const CaseForm value_form = case_form(text_of(file, old_shape.value));
  // Words past the file's take the value's form, or where it has none the last word's.
  CaseForm beyond = value_form;
  if (beyond == CaseForm::other && !old_shape.words.empty()) {
    beyond = case_form(text_of(file, old_shape.words.back()));
  }
  const std::uint64_t begin =
      from < new_shape.words.size() ? new_shape.words[from].begin : new_shape.value.begin;
  std::string text(statement.substr(begin, new_shape.value.end - begin));
  const auto write = [&](Range piece, CaseForm form) {
    const std::string cased = in_case(text_of(statement, piece), form);
    text.replace(piece.begin - begin, cased.size(), cased);
  };
  for (std::size_t k = from; k < new_shape.words.size(); ++k) {
    const std::size_t at = k - from;
    write(new_shape.words[k], at < forms.size() ? forms[at] : beyond);
  }
  if (keyword_value) write(new_shape.value, value_form);
  return text;
}

std::string applied(std::string_view bytes, std::uint64_t base, std::uint64_t end,
                    const std::vector<Splice>& splices) {
  std::string text;
  std::size_t size = end - base;
  for (const Splice& splice : splices) size += splice.text.size();
  text.reserve(size);
  std::uint64_t at = base;
  for (const Splice& splice : splices) {
    text.append(bytes.substr(at, splice.begin - at));
    text += splice.text;
    at = splice.end;
  }
  text.append(bytes.substr(at, end - at));
  return text;
}

}  // namespace tarn::edit_engine
