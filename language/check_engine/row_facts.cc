// The punctuated words of the vocabulary and the facts of the catalogue's rows, worked out once
// for every check.
#include "language/check_engine/row_facts.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "language/char_class.h"
#include "language/vocabulary.h"

namespace tarn::check_engine {
namespace {

PunctuatedWords punctuated_words() {
  PunctuatedWords punctuated;
  for (const VocabularyTable& table : every_keyword_table()) {
    for (const VocabularyWord& word : table.words) {
      const std::string_view full = word.full_word;
      if (std::all_of(full.begin(), full.end(), is_word_char)) continue;
      punctuated.words.emplace_back(full);
      punctuated.begins[static_cast<unsigned char>(full[0])] = true;
      for (std::size_t k = 1; k < full.size(); ++k) {
        punctuated.follows[static_cast<unsigned char>(full[k])] = true;
      }
    }
  }
  return punctuated;
}

std::array<RowFacts, SETTING_COUNT> facts_of_rows() {
  std::array<RowFacts, SETTING_COUNT> facts{};
  const std::span<const Setting> catalogue = settings_catalogue();
  for (std::size_t i = 0; i < SETTING_COUNT; ++i) {
    const Setting& setting = catalogue[i];
    RowFacts& row = facts[i];
    row.has_field = setting.field.width > 0;
    if (row.has_field) row.place = field_places[setting.field.offset];
    row.mask = setting.field.width == 1 ? 0xFF : 0xFFFF;
    const bool flag = setting.kind == SettingKind::flag;
    row.never_given_again = flag || setting.kind == SettingKind::attribute_bits;
    row.has_slot = setting.slot != NO_SLOT;
    row.number = !flag && !row.has_slot;
    if (row.has_slot) row.slot = static_cast<StringSlot>(setting.slot);
    row.rate = setting.rate;
    row.largest = setting.field.width == 1 ? 255 : 32767;
  }
  return facts;
}

}  // namespace

const PunctuatedWords& the_punctuated_words() {
  static const PunctuatedWords words = punctuated_words();
  return words;
}

const std::array<RowFacts, SETTING_COUNT>& the_row_facts() {
  static const std::array<RowFacts, SETTING_COUNT> facts = facts_of_rows();
  return facts;
}

}  // namespace tarn::check_engine
