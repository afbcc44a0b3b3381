// Reading a privilege level by its name.
#pragma once

#include <cstdint>

namespace tarn {

/// Reads the next word of the statement as a privilege level; a word that names none ends the
/// run with "Unknown privilege level".
std::int16_t parse_privilege();

}  // namespace tarn
