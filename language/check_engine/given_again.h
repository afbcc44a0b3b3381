// A setting given again with another value, which the later statement wins: the values that each
// setting was last given, and the check's warning when one changes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/settings.h"
#include "language/check_engine/row_facts.h"
#include "language/compilation.h"
#include "language/findings.h"
#include "language/origins.h"

namespace tarn::check_engine {

// The value that each setting was last given; where it was given is its origin before the
// statement.
class GivenValues {
 public:
  // Notes the value that a statement has just given the setting `index`, `origin` its origin
  // with the statement entered already: true where an earlier statement gave another, with
  // `earlier_text_size` the size of the earlier text, its NUL counted. The value compared is the
  // field's bits and the text; a text's slot offset changes with every text and does not count.
  // Texts in the pool never change once stored, so the earlier one is found by its offset. It
  // runs after every statement and returns a flag, not the warning, so that it stays inline
  // (returning an optional finding cost the check 20% on a large file).
  bool note_given(const ParameterArea& parameters, const RowFacts& facts, std::size_t index,
                  const SettingOrigin& origin, std::size_t& earlier_text_size) {
    const auto bits = static_cast<std::uint16_t>(
        facts.has_field ? member_bits(parameters.record, facts.place) & facts.mask : 0);
    const std::uint16_t text_offset = facts.has_slot ? parameters.record.slot(facts.slot) : 0;
    LastValue& given = last_values_[index];
    bool changed = false;
    // A value given again is nearly always the same: that is asked first, whatever the kind.
    if ((given.bits != bits || facts.has_slot) && origin.before.line != 0) {
      if (given.bits != bits ||
          pool_text(parameters, given.text_offset) != pool_text(parameters, text_offset)) {
        changed = true;
        earlier_text_size = pool_text(parameters, given.text_offset).size() + 1;
      }
    }
    given.bits = bits;
    given.text_offset = text_offset;
    return changed;
  }

  // The warning, with a note at the earlier statement; `text_size` is the earlier text's, its NUL
  // counted.
  static Finding given_again(const Setting& setting, const SettingOrigin& origin,
                             const ReaderState& reader, std::size_t text_size);

 private:
  struct LastValue {
    std::uint16_t bits = 0;         // its field's bits
    std::uint16_t text_offset = 0;  // where its text lies in the pool
  };

  static std::string_view pool_text(const ParameterArea& parameters, std::uint16_t offset) {
    return reinterpret_cast<const char*>(parameters.pool.data() + offset);
  }

  std::array<LastValue, SETTING_COUNT> last_values_{};
};

}  // namespace tarn::check_engine
