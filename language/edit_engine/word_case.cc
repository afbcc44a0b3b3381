// The case forms of words.
#include "language/edit_engine/word_case.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "common/text_bytes.h"

namespace tarn::edit_engine {
namespace {

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_small(char c) { return c >= 'a' && c <= 'z'; }
char capital_of(char c) { return is_small(c) ? static_cast<char>(c - 32) : c; }

}  // namespace

CaseForm case_form(std::string_view word) {
  std::size_t letters = 0;
  std::size_t capitals = 0;
  bool first_capital = false;
  for (const char c : word) {
    if (!is_capital(c) && !is_small(c)) continue;
    if (letters == 0) first_capital = is_capital(c);
    ++letters;
    if (is_capital(c)) ++capitals;
  }
  if (letters == 0) return CaseForm::other;
  if (capitals == 0) return CaseForm::small;
  if (first_capital && capitals == 1) return CaseForm::capitalised;
  if (capitals == letters) return CaseForm::capitals;
  return CaseForm::other;
}

std::string in_case(std::string_view word, CaseForm form) {
  std::string written(word);
  bool first = true;
  for (char& c : written) {
    if (!is_capital(c) && !is_small(c)) continue;
    switch (form) {
      case CaseForm::small:
        c = ascii_lower(c);
        break;
      case CaseForm::capitalised:
        c = first ? capital_of(c) : ascii_lower(c);
        break;
      case CaseForm::capitals:
        c = capital_of(c);
        break;
      case CaseForm::other:
        break;
    }
    first = false;
  }
  return written;
}

CaseForm most_used(const CaseCount& count) {
  const auto [small, capitalised, capitals] = count.of;
  if (capitalised > small && capitalised > capitals) return CaseForm::capitalised;
  if (capitals > small && capitals > capitalised) return CaseForm::capitals;
  return CaseForm::small;
}

}  // namespace tarn::edit_engine
