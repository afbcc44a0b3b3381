// The display files that a parameter file names: each string slot of a display kind of the file
// statement, with its kind word and its setting, in the order of the catalogue's topics; and the
// kind that a word names, matched as the file statement matches it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/parameter_file.h"
#include "common/parameter_record.h"
#include "common/settings.h"

namespace tarn {

/// A slot of a display file.
struct DisplayKind {
  StringSlot slot;
  const char* kind_word;   // the kind word in full, as the reference writes it: "welcome"
  const Setting* setting;  // its row of the catalogue
};

/// Every display slot, in the order of the catalogue's topics (and within a topic, its rows).
std::span<const DisplayKind> display_kinds();

/// The display kind that a word selects when it stands as the kind word of a file statement
/// (lower-cased as the statement reader lowers it, then matched in the table's order); nullptr
/// when it selects no kind, or a kind that names no display file (the user file, a folder).
const DisplayKind* display_kind_of_word(std::string_view word);

/// The name that the parameter file stores in the kind's slot, or nullptr when the slot is not set
/// (it holds 0).
const char* stored_display_name(const ParameterFile& file, const DisplayKind& kind);

/// The chart's label of the slot without its dots: "Regular welcome file".
std::string display_label(const DisplayKind& kind);

}  // namespace tarn
