// How the file writes its words: the case form of a word of the language (capitalised, capitals,
// small letters), the form that most of its statement words take, and a word written in a form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarn::edit_engine {

enum class CaseForm : std::uint8_t {
  small,        // verbose
  capitalised,  // Verbose (one letter: V)
  capitals,     // VERBOSE
  other,        // DoubleDOS, or a word without letters: a new word is written as given
};

/// The case form of a word, by its letters A to Z.
CaseForm case_form(std::string_view word);

/// The word with its letters A to Z in the form; in `other`, as it is. Its length is kept.
std::string in_case(std::string_view word, CaseForm form);

// How many statement words of a file are in each of the three forms.
struct CaseCount {
  std::array<std::size_t, 3> of{};  // by CaseForm, small to capitals

  void add(CaseForm form) {
    if (form != CaseForm::other) ++of[static_cast<std::size_t>(form)];
  }
};

/// The form that more of the file's statement words take than any other; small letters where no
/// word or two forms lead.
CaseForm most_used(const CaseCount& count);

}  // namespace tarn::edit_engine
