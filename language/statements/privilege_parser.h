// Reading a privilege level by its name.
#pragma once

#include <cstdint>

#include "language/compilation.h"
#include "language/keywords.h"

namespace tarn {

/// The words of the privilege levels, in the order in which they are tried.
extern const KeywordTable<std::int16_t, 10> privilege_words;

/// Reads the next word of the statement as a privilege level; a word that names none ends the
/// run with "Unknown privilege level".
std::int16_t parse_privilege(Compilation& c);

}  // namespace tarn
