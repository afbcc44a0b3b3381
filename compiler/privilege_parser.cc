// The words of the privilege levels, in the order in which they are tried.
#include "compiler/privilege_parser.h"

#include "common/parameter_record.h"
#include "compiler/keywords.h"
#include "compiler/reader.h"

namespace tarn {
namespace {

constexpr std::array<Keyword<std::int16_t>, 10> privilege_words{{
    {"twit", 4, -2},
    {"disgra", 6, 0},
    {"normal", 6, 2},
    {"privel", 6, 4},
    {"extra", 5, 6},
    {"asstsy", 6, 8},
    {"sysop", 5, 10},
    {"hidde", 5, 11},
    {"privat", 6, PRE_REGISTER_LEVEL},
    {"privil", 6, 4},
}};

}  // namespace

std::int16_t parse_privilege() {
  next_word();
  const std::int16_t* level = find_keyword(privilege_words, current_word());
  if (level == nullptr) control_file_error("Unknown privilege level", current_word());
  return *level;
}

}  // namespace tarn
