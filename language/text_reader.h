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
  /// it, each byte that is not UTF-8 shown as \xNN; the file then counts as ended.
  const std::optional<std::string>& foreign_text() const { return foreign_text_; }

 private:
  std::size_t read_piece_across_blocks(char* out);
  void read_more();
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
};

}  // namespace tarn
