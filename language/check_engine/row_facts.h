// What the check asks of the vocabulary and the catalogue for each statement, worked out once:
// the full words that hold punctuation, and a few bytes of facts about each row.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/parameter_record.h"
#include "common/settings.h"

namespace tarn::check_engine {

// The full words of the vocabulary that hold a character that ends a word, and every character
// that follows the first in one of them: a word read can go on into such a full word only where
// the line goes on with one of those.
struct PunctuatedWords {
  std::vector<std::string> words;
  std::array<bool, 256> follows{};
  std::array<bool, 256> begins{};  // the first character of each: a word read begins as it does
};

/// The punctuated words of the whole vocabulary, worked out on first use.
const PunctuatedWords& the_punctuated_words();

// What the check asks of a row after each statement that sets it, in a few bytes: the rows of
// the catalogue are large, and each question would load another of their fields.
struct RowFacts {
  bool has_field = false;
  MemberPlace place{};     // of the field's member in the record
  std::uint16_t mask = 0;  // the bits of the field's member that are the field's
  // Never given again: a flag is switched, message attributes add up over statements.
  bool never_given_again = false;
  bool has_slot = false;
  bool number = false;        // neither a flag nor a text: what a number of the line is for
  bool rate = false;          // a baud rate, which modems run at or not
  std::uint16_t largest = 0;  // the largest number that its field holds
  StringSlot slot{};
};

/// The facts of every row of the catalogue, worked out on first use.
const std::array<RowFacts, SETTING_COUNT>& the_row_facts();

}  // namespace tarn::check_engine
