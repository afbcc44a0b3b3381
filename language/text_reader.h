// The control file read as DOS reads a text file: carriage returns dropped, Ctrl-Z ends the file.
// A file that begins with a UTF-8 byte-order mark is UTF-8: it is decoded to the DOS bytes of its
// characters before anything else sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "language/positions.h"
#include "platform/code_page.h"

namespace tarn {

/// Where the bytes of a control file come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to `buffer.size()` bytes; returns the number read, 0 at the end, or -1 with `error`.
  virtual long read(std::span<std::uint8_t> buffer, int& error) = 0;
};

/// A control file held in memory.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  long read(std::span<std::uint8_t> buffer, int& error) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// The host layer's UTF-8 decoder, by the names that the reader and its callers use.
using platform::Utf8;
using platform::utf8_character;
using platform::Utf8Character;

/// The most characters that one read of a line delivers; a longer line is read in pieces.
inline constexpr std::size_t PIECE_LIMIT = 126;

class TextReader {
 public:
  // The buffer is left as the allocator gives it: every byte is read into it before it is looked
  // at, and a short file touches only the little of it that it fills.
  explicit TextReader(ByteSource& source)
      : source_(source), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(BUFFER_SIZE)) {}

  /// Reads characters up to and including the first line end, at most PIECE_LIMIT of them, into
  /// `out`, which has room for PIECE_LIMIT, and returns how many; what `out` holds behind them is
  /// left undefined. Sets the end of the file when a character is asked for and none is left.
  std::size_t read_piece(char* out);

  /// Whether the end of the file has been reached.
  bool at_end() const { return at_end_; }

  /// The system's error code of a failed read, 0 when none failed.
  int error() const { return error_; }

  /// When the piece just read stopped at a character that the DOS character set lacks (in a UTF-8
  /// file: or at bytes that are not UTF-8), the rest of the piece from there on as the file has
  /// it, each byte that is not UTF-8 shown as \xNN; the file then counts as ended, unless the
  /// reader reads on past such lines.
  const std::optional<std::string>& foreign_text() const { return foreign_text_; }

  /// Makes the reader, for the check, go on after a piece that stopped at such a character: the
  /// rest of its physical line is passed over, and the next piece begins the line after it. The
  /// compile leaves it off and stops there. Before the first piece.
  void read_on_after_foreign_lines() { read_on_ = true; }

  /// Makes the reader keep, for the check, where each piece lies in the file; before the first
  /// piece. `controls_matter`: a piece that holds a control character is not plain. The compile
  /// leaves it off and pays nothing for it.
  void track_places(bool controls_matter) {
    tracking_ = true;
    controls_matter_ = controls_matter;
  }

  /// Where the piece just read lies in the file, when the places are tracked.
  const PiecePlaces& places() const { return places_; }

  /// The file offset of the Ctrl-Z that ended the file, and the bytes of its block behind it;
  /// when the places are tracked.
  bool ended_by_ctrl_z_at(std::uint64_t offset) const { return ctrl_z_ && ctrl_z_at_ == offset; }
  const std::vector<std::uint8_t>& after_ctrl_z() const { return after_ctrl_z_; }

 private:
  // Where a byte of the buffer lies in the file, from the byte `pos` on, until the next such mark:
  // at `offset`, behind `carriage_returns` dropped ones (and behind the bytes of a UTF-8
  // character before it).
  struct Mark {
    std::size_t pos;
    std::uint64_t offset;
    std::size_t carriage_returns;
  };
  std::uint64_t offset_of(std::size_t pos);
  void begin_piece_places();
  // Out of line: the compile, which tracks nothing, keeps its reading of a piece as small as
  // before.
  [[gnu::noinline]] void place_piece_in_buffer(std::size_t from, std::size_t length,
                                               const char* out);
  void place_run(std::size_t from, std::size_t length, std::size_t count);
  void place_piece(const char* out, std::size_t length);
  void mark_carriage_returns(std::size_t from);
  bool run_is_plain(std::size_t from, std::size_t end);

  std::size_t read_piece_across_blocks(char* out);
  void read_more();
  long read_block();
  [[gnu::cold]] void pass_over_foreign_line(std::size_t count);
  [[gnu::cold]] void resume_after_foreign_line();
  void decode_pending();
  void keep_foreign_bytes(const std::uint8_t* from, const std::uint8_t* to);
  void drop_carriage_returns();
  bool refill();
  void skip_byte_order_mark();

  static constexpr std::size_t BUFFER_SIZE = 64 * 1024;

  ByteSource& source_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool started_ = false;
  bool at_end_ = false;
  bool source_done_ = false;
  int error_ = 0;
  // UTF-8 files only: the bytes behind the decoded ones that do not yet make a whole character.
  bool utf8_ = false;
  std::size_t pending_ = 0;
  // From the first byte that does not decode on: the raw bytes, up to the line end.
  bool stopped_ = false;
  std::string foreign_bytes_;
  std::optional<std::string> foreign_text_;
  // Reading on: the bytes from the one that did not decode wait undecoded as the pending ones;
  // once that piece is handed over, the next read goes on behind the line end of its line.
  bool read_on_ = false;
  bool resume_ = false;
  bool foreign_line_ended_ = false;
  // The places, for the check only.
  bool tracking_ = false;
  bool controls_matter_ = false;
  std::uint64_t read_ = 0;        // the bytes of the file put into the buffer so far
  std::uint64_t pending_at_ = 0;  // the file offset of the first pending byte
  std::vector<Mark> marks_;       // of the buffer, in order, the first at its start
  std::size_t mark_ = 0;          // the last mark at or before the reading position
  std::vector<Mark> merged_;      // the marks being made anew as carriage returns are dropped
  PiecePlaces places_;
  bool piece_has_control_ = false;
  // Every cleaned byte of the buffer up to control_at_ holds no control character; control_at_
  // is the first that does, or, when none has been found, where the look stopped.
  std::size_t control_at_ = 0;
  bool control_found_ = false;
  bool ctrl_z_ = false;
  std::uint64_t ctrl_z_at_ = 0;
  std::vector<std::uint8_t> after_ctrl_z_;
};

}  // namespace tarn
