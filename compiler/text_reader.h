// The control file read as DOS reads a text file: carriage returns dropped, Ctrl-Z ends the file;
// a UTF-8 byte-order mark at the very start is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

/// A control file held in memory and handed out one byte a read, as a slow pipe may deliver it:
/// how the bytes arrive must not change what is read.
class OneByteSource final : public ByteSource {
 public:
  explicit OneByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  long read(std::span<std::uint8_t> buffer, int& error) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

class TextReader {
 public:
  explicit TextReader(ByteSource& source) : source_(source), buffer_(64 * 1024) {}

  /// Reads characters up to and including the first line end, at most `limit` of them, into `out`
  /// and returns how many. Sets the end of the file when a character is asked for and none is left.
  std::size_t read_piece(char* out, std::size_t limit);

  /// Whether the end of the file has been reached.
  bool at_end() const { return at_end_; }

  /// The system's error code of a failed read, 0 when none failed.
  int error() const { return error_; }

 private:
  void read_more();
  void drop_carriage_returns();
  bool refill();
  void skip_byte_order_mark();

  ByteSource& source_;
  std::vector<std::uint8_t> buffer_;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool started_ = false;
  bool at_end_ = false;
  bool source_done_ = false;
  int error_ = 0;
};

}  // namespace tarn
