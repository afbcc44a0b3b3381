// The named privilege levels that both programs share, and the name of any level.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tarn {

struct PrivilegeEntry {
  std::int16_t level;
  const char* name;
};

inline constexpr std::array<PrivilegeEntry, 8> privilege_table{{
    {-2, "Twit"},
    {0, "Disgrace"},
    {2, "Normal"},
    {4, "Privil"},
    {6, "Extra"},
    {8, "Asstsysop"},
    {10, "Sysop"},
    {11, "Hidden"},
}};

/// How a level without a name is written: as the bare number (the compiler) or after "#" (the
/// chart).
enum class UnnamedLevel { plain, hashed };

/// The name of a level from the table, or the level as a signed decimal number in the given form.
std::string privilege_name(std::int16_t level, UnnamedLevel form);

}  // namespace tarn
