// The name of a privilege level.
#include "common/privilege.h"

#include <cstdio>

namespace tarn {

// Searches the shared table first and formats the number only for a level that has no entry.
std::string privilege_name(std::int16_t level, UnnamedLevel form) {
  for (const PrivilegeEntry& entry : privilege_table) {
    if (entry.level == level) return entry.name;
  }
  // The longest text, "#-32768", takes 8 bytes with its terminator.
  char text[16];
  if (form == UnnamedLevel::hashed) {
    std::snprintf(text, sizeof text, "#%d", level);
  } else {
    std::snprintf(text, sizeof text, "%d", level);
  }
  return text;
}

}  // namespace tarn
