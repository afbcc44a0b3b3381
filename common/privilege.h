// The named privilege levels that both programs share, and the name of any level.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/parameter_record.h"

namespace tarn {

struct PrivilegeEntry {
  std::int16_t level;
  const char* name;
};

inline constexpr std::array<PrivilegeEntry, 8> privilege_table{{
    {LEVEL_TWIT, "Twit"},
    {LEVEL_DISGRACE, "Disgrace"},
    {LEVEL_NORMAL, "Normal"},
    {LEVEL_PRIVIL, "Privil"},
    {LEVEL_EXTRA, "Extra"},
    {LEVEL_ASSTSYSOP, "Asstsysop"},
    {LEVEL_SYSOP, "Sysop"},
    {LEVEL_HIDDEN, "Hidden"},
}};

/// How a level without a name is written: as the bare number (the compiler) or after "#" (the
/// chart).
enum class UnnamedLevel { plain, hashed };

/// The name of a level from the table, or the level as a signed decimal number in the given form.
std::string privilege_name(std::int16_t level, UnnamedLevel form);

}  // namespace tarn
