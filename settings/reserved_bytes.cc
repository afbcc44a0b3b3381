// The reserved stretches checked against the zeros that a compile writes.
#include "settings/reserved_bytes.h"

#include <algorithm>
#include <cstdio>

namespace tarn {

// Finds the reserved stretches of a head that hold a nonzero byte and words a note on one. The
// pointers returned lead to the rows of the reserved_ranges table, not to copies.
std::vector<const ReservedRange*> spoilt_reserved_ranges(const ParameterFile& file) {
  std::vector<const ReservedRange*> spoilt;
  for (const ReservedRange& range : reserved_ranges()) {
    const auto first = file.head_image.begin() + static_cast<std::ptrdiff_t>(range.offset);
    const auto last = first + static_cast<std::ptrdiff_t>(range.length);
    if (std::any_of(first, last, [](std::uint8_t byte) { return byte != 0; })) {
      spoilt.push_back(&range);
    }
  }
  return spoilt;
}

std::string reserved_range_note(const ReservedRange& range) {
  char text[160];
  // The last offset is inclusive: offset 0x028 with length 20 ends at 0x03B. An empty range is
  // never found spoilt, so the subtraction sees a length of at least 1.
  std::snprintf(text, sizeof text,
                "the bytes 0x%03zX to 0x%03zX (%s) are not all 0, as a compile writes them",
                range.offset, range.offset + range.length - 1, range.name);
  return text;
}

}  // namespace tarn
