// The file offsets of the characters of a piece that is not plain, from its stretches.
#include "language/positions.h"

namespace tarn {

std::uint64_t PiecePlaces::character_offset(std::size_t pos) const {
  std::size_t k = stretches.size() - 1;
  while (stretches[k].first > pos) --k;
  return stretches[k].offset + (pos - stretches[k].first);
}

// A character that a stretch follows ends where the stretch begins, before its carriage returns.
std::uint64_t PiecePlaces::behind_character(std::size_t pos) const {
  for (const PieceStretch& stretch : stretches) {
    if (stretch.first == pos + 1) return stretch.offset - stretch.carriage_returns;
  }
  return character_offset(pos) + 1;
}

}  // namespace tarn
