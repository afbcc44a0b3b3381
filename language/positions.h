// Where the pieces that the text reader makes of a control file lie in the file itself: the
// physical line of each piece and the byte column of each of its characters, found by following
// the pieces through a copy of the bytes that the reader was given.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "language/text_reader.h"

namespace tarn {

/// A byte source that keeps a copy of what it hands out, for the positions to follow.
class KeepingSource final : public ByteSource {
 public:
  /// `controls_matter`: whether a piece that holds a control character is to be told from a
  /// plain one (for the look for hidden text); carriage returns always are.
  explicit KeepingSource(ByteSource& inner, bool controls_matter = true)
      : inner_(inner), controls_matter_(controls_matter) {}
  long read(std::span<std::uint8_t> buffer, int& error) override;

  /// The byte at an offset of the file; 0 past what has been read so far.
  std::uint8_t at(std::uint64_t offset) const;

  /// The kept bytes from an offset on, as far as they have been read; empty when none are kept.
  std::span<const std::uint8_t> from(std::uint64_t offset) const {
    if (offset < kept_from_ || offset - kept_from_ >= kept_.size()) return {};
    return std::span(kept_).subspan(static_cast<std::size_t>(offset - kept_from_));
  }

  /// The byte at an offset that plain_onwards has found kept.
  std::uint8_t kept_at(std::uint64_t offset) const {
    return kept_[static_cast<std::size_t>(offset - kept_from_)];
  }

  /// Lets the bytes before the offset go: nothing will look at them again. An offset before the
  /// last one given keeps more bytes than needed, and no fewer.
  void forget_before(std::uint64_t offset) { forget_before_ = offset; }

  /// Whether the kept bytes from `begin` up to `end` hold none but plain characters, TABs and line
  /// feeds: no carriage return, no other control character (where those matter); false where
  /// they are not all kept. The stretch begins where the last one asked about ended, or behind
  /// it: the fast path asks only where it ends.
  bool plain_onwards(std::uint64_t begin, std::uint64_t end) {
    assert(begin >= plain_from_ || end > special_);
    return end <= special_ || scan_for_special(begin, end);
  }

 private:
  std::uint64_t kept_end() const { return kept_from_ + kept_.size(); }
  bool scan_for_special(std::uint64_t begin, std::uint64_t end);

  ByteSource& inner_;
  bool controls_matter_;
  std::vector<std::uint8_t> kept_;
  std::uint64_t kept_from_ = 0;      // the file offset of kept_[0]
  std::uint64_t forget_before_ = 0;  // nothing will look at the bytes before this offset again
  // Every kept byte from plain_from_ up to special_ is plain; special_ is the first that is not,
  // or, when none has been found, where the look stopped.
  std::uint64_t plain_from_ = 0;
  std::uint64_t special_ = 0;
  bool special_found_ = false;
};

/// The file offsets of the characters of a plain piece, as a local value: the compiler keeps it in
/// registers, where the positions' fields would be reloaded after every store that may alias them.
struct PlainOffsets {
  std::uint64_t start;  // the piece's first byte
  std::size_t length;
  std::uint64_t offset(std::size_t pos) const { return start + (pos < length ? pos : length); }
  std::uint64_t offset_behind(std::size_t pos) const {
    return start + (pos <= length ? pos : length + 1);
  }
};

/// The positions of the pieces of the file, one piece after the other.
class FilePositions {
 public:
  explicit FilePositions(KeepingSource& bytes) : bytes_(bytes) {}

  /// Follows the next piece of `length` characters through the file's bytes; `text_ended`: the
  /// reader came to the end of the text while reading it.
  void follow_piece(std::size_t length, bool text_ended) {
    if (plain_possible_ && length > 0 && bytes_.plain_onwards(next_, next_ + length)) {
      follow_plain_piece(length, text_ended);
    } else {
      follow_other_piece(length);
    }
  }

  /// Whether the piece lies in the file as plain characters, one byte each: no carriage return,
  /// no mark, and no control character but its line end where the kept bytes watch for them.
  bool piece_is_plain() const { return plain_; }

  /// The offsets of a plain piece, as `offset` and `offset_behind` give them.
  PlainOffsets plain_offsets() const { return {piece_start_, straight_length_}; }

  /// The physical line, from 1, on which the piece lies.
  std::int64_t line() const { return line_; }

  /// The 1-based byte column in its physical line of character `pos` of the piece; `pos` may be
  /// the length of the piece, the place just behind it.
  std::size_t column(std::size_t pos) const {
    if (plain_) {
      return static_cast<std::size_t>(piece_start_ - line_start_) + 1 +
             (pos < straight_length_ ? pos : straight_length_);
    }
    if (!straight_) return listed_column(pos);
    pos = pos < straight_length_ ? pos : straight_length_;
    // Behind the carriage return of a CR LF end lie the line end and the place after it.
    return straight_base_ + pos + (straight_cr_ && pos + 1 >= straight_length_ ? 1 : 0);
  }

  /// The file offset of character `pos` of the piece (or of the place just behind it).
  std::uint64_t offset(std::size_t pos) const {
    if (plain_) return plain_offsets().offset(pos);
    return line_start_ + column(pos) - 1;
  }

  /// The file offset just behind character `pos - 1` of the piece: the end of a stretch that ends
  /// there, without the carriage return of a line end that follows it. `offset(0)` for 0.
  std::uint64_t offset_behind(std::size_t pos) const {
    if (pos == 0) return offset(0);
    if (plain_) return plain_offsets().offset_behind(pos);
    // A straight piece takes one byte a character, and its carriage return is no character.
    if (straight_) return line_start_ + column(pos - 1);
    return listed_offset_behind(pos);
  }

  /// The byte of the file where character `pos` of the piece lies.
  std::uint8_t byte_at(std::size_t pos) const { return bytes_.at(offset(pos)); }

  /// Where reading stands: the file offset behind the last piece, and its line and column.
  std::uint64_t end_offset() const { return next_; }
  std::int64_t end_line() const { return ends_line_ ? line_ + 1 : line_; }
  std::size_t end_column() const {
    return ends_line_ ? 1 : static_cast<std::size_t>(next_ - line_start_) + 1;
  }

  /// The file offset of the first byte of the piece's physical line.
  std::uint64_t line_start() const { return line_start_; }

  /// Whether the piece ends with the line end.
  bool ends_line() const { return ends_line_; }

  /// Whether the piece begins where the one before it stopped, inside a physical line.
  bool continues_line() const { return piece_start_ != line_start_; }

  /// Whether the file begins with a UTF-8 byte-order mark.
  bool has_byte_order_mark() const { return byte_order_mark_; }

 private:
  std::size_t character_length() const;
  // Inline: nearly every piece is plain, and this is all that following it takes.
  void follow_plain_piece(std::size_t length, bool text_ended) {
    begin_piece();
    // A plain piece's columns follow from where it starts: no more of the straight piece's
    // fields than its length are needed.
    plain_ = true;
    straight_length_ = length;
    next_ += length;
    // A piece that the reader stopped short of its longest ends at a line end, or at the end of
    // the text: only the longest need be looked at.
    ends_line_ = length < PIECE_LIMIT ? !text_ended : bytes_.kept_at(next_ - 1) == '\n';
    bytes_.forget_before(piece_start_);
  }
  // The piece begins where the last one stopped: on the next line when that one ended its line.
  void begin_piece() {
    if (ends_line_) {
      ++line_;
      line_start_ = next_;
    }
    piece_start_ = next_;
  }
  void follow_other_piece(std::size_t length);
  std::size_t listed_column(std::size_t pos) const;
  std::uint64_t listed_offset_behind(std::size_t pos) const;
  bool follow_straight_piece(std::size_t length);

  KeepingSource& bytes_;
  bool started_ = false;
  bool byte_order_mark_ = false;
  bool plain_possible_ = false;  // started, and without a mark: a piece may lie in it as read
  std::uint64_t next_ = 0;       // the file offset of the next byte to follow
  // The physical line of the piece, and the file offset of its first byte.
  std::uint64_t line_start_ = 0;
  std::int64_t line_ = 1;
  std::uint64_t piece_start_ = 0;
  bool ends_line_ = false;  // the piece ends its line: the next one begins the next
  std::vector<std::size_t> columns_;
  std::vector<std::size_t> behind_;  // the column just behind each character
  // A straight piece: columns from straight_base_ on, one a character, but for a CR LF line end.
  bool straight_ = false;
  bool plain_ = false;
  bool straight_cr_ = false;
  std::size_t straight_base_ = 0;
  std::size_t straight_length_ = 0;
};

}  // namespace tarn
