// Where the piece that the text reader has just read lies in the file itself: its physical line,
// and the file offset of each of its characters, kept as the reader hands the piece over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarn {

/// The file offsets of the characters of a plain piece, as a local value: the compiler keeps it in
/// registers, where the places' fields would be reloaded after every store that may alias them.
struct PlainOffsets {
  std::uint64_t start;  // the piece's first byte
  std::size_t length;
  std::uint64_t offset(std::size_t pos) const { return start + (pos < length ? pos : length); }
  std::uint64_t offset_behind(std::size_t pos) const { return offset(pos); }
};

/// A stretch of a piece whose characters lie one byte after the other in the file: character
/// `first` at file offset `offset`, behind `carriage_returns` dropped ones.
struct PieceStretch {
  std::size_t first;
  std::uint64_t offset;
  std::size_t carriage_returns;
};

/// The place in the file of the piece just read. A piece is plain when its characters lie in the
/// file one byte each, one after the other: no carriage return, no mark's decoding, and no control
/// character where those matter.
struct PiecePlaces {
  std::uint64_t start = 0;       // where the piece begins: behind the piece before it
  std::uint64_t end = 0;         // behind its last character, without carriage returns after it
  std::uint64_t line_start = 0;  // the first byte of its physical line
  std::int64_t line = 1;         // the physical line, from 1
  std::size_t length = 0;
  bool plain = false;
  bool ends_line = false;
  bool byte_order_mark = false;
  // A piece that is not plain: its stretches, the first at character 0, and its characters as
  // the reader delivered them.
  std::vector<PieceStretch> stretches;
  std::vector<std::uint8_t> bytes;

  /// Whether the piece lies in the file as plain characters, one byte each.
  bool piece_is_plain() const { return plain; }

  PlainOffsets plain_offsets() const { return {start, length}; }

  /// The file offset of character `pos` of the piece; from its length on, the place just behind
  /// its last character.
  std::uint64_t offset(std::size_t pos) const {
    if (plain) return plain_offsets().offset(pos);
    if (pos >= length) return end;
    return character_offset(pos);
  }

  /// The file offset just behind character `pos - 1` of the piece: the end of a stretch that ends
  /// there, without the carriage returns that follow it. `offset(0)` for 0.
  std::uint64_t offset_behind(std::size_t pos) const {
    if (pos == 0 || plain) return offset(pos);
    if (pos >= length) return end;
    return behind_character(pos - 1);
  }

  /// The 1-based byte column in its physical line of character `pos` of the piece.
  std::size_t column(std::size_t pos) const {
    return static_cast<std::size_t>(offset(pos) - line_start) + 1;
  }

  /// The byte of the file where character `pos` of the piece lies: a control character or a NUL,
  /// which the file holds as the reader delivered it.
  std::uint8_t byte_at(std::size_t pos) const { return pos < bytes.size() ? bytes[pos] : 0; }

  /// Where reading stands: the file offset behind the last piece, and its line and column.
  std::uint64_t end_offset() const { return end; }
  std::int64_t end_line() const { return ends_line ? line + 1 : line; }
  std::size_t end_column() const {
    return ends_line ? 1 : static_cast<std::size_t>(end - line_start) + 1;
  }

  /// Whether the piece begins where the one before it stopped, inside a physical line.
  bool continues_line() const { return start != line_start; }

  bool has_byte_order_mark() const { return byte_order_mark; }

  std::uint64_t character_offset(std::size_t pos) const;
  std::uint64_t behind_character(std::size_t pos) const;
};

}  // namespace tarn
