// The control file read as a DOS text file.
#include "compiler/text_reader.h"

#include <algorithm>
#include <cstring>

namespace tarn {
namespace {

constexpr int CTRL_Z = 26;
constexpr std::uint8_t byte_order_mark[] = {0xEF, 0xBB, 0xBF};

// The first byte of that value from `from` on, or `to` when there is none.
std::uint8_t* find_byte(std::uint8_t* from, std::uint8_t* to, int value) {
  void* found = std::memchr(from, value, static_cast<std::size_t>(to - from));
  return found != nullptr ? static_cast<std::uint8_t*>(found) : to;
}

}  // namespace

long MemorySource::read(std::span<std::uint8_t> buffer, int& /*error*/) {
  const std::size_t count = std::min(buffer.size(), bytes_.size());
  std::memcpy(buffer.data(), bytes_.data(), count);
  bytes_ = bytes_.subspan(count);
  return static_cast<long>(count);
}

long OneByteSource::read(std::span<std::uint8_t> buffer, int& /*error*/) {
  if (bytes_.empty() || buffer.empty()) return 0;
  buffer[0] = bytes_[0];
  bytes_ = bytes_.subspan(1);
  return 1;
}

// Reads more of the file into the buffer, behind its first `filled_` bytes. Ctrl-Z ends the file
// where it stands: the bytes after it are never seen.
void TextReader::read_more() {
  if (source_done_) return;
  const std::span<std::uint8_t> space = std::span(buffer_).subspan(filled_);
  const long count = source_.read(space, error_);
  if (count <= 0) {
    source_done_ = true;
    return;
  }
  std::uint8_t* const end = space.data() + count;
  std::uint8_t* const ctrl_z = find_byte(space.data(), end, CTRL_Z);
  if (ctrl_z != end) source_done_ = true;
  filled_ += static_cast<std::size_t>(ctrl_z - space.data());
}

// A text file's carriage returns are dropped before anything else looks at its characters. The
// stretches between them are moved down whole: in a file with CR LF line ends that is one move a
// line, where std::remove would test and move every byte.
void TextReader::drop_carriage_returns() {
  std::uint8_t* const end = buffer_.data() + filled_;
  std::uint8_t* kept_end = find_byte(buffer_.data() + next_, end, '\r');
  for (std::uint8_t* cr = kept_end; cr != end;) {
    std::uint8_t* const next_cr = find_byte(cr + 1, end, '\r');
    const auto length = static_cast<std::size_t>(next_cr - (cr + 1));
    std::memmove(kept_end, cr + 1, length);
    kept_end += length;
    cr = next_cr;
  }
  filled_ = static_cast<std::size_t>(kept_end - buffer_.data());
}

// Starts the buffer afresh; a block of carriage returns only leaves nothing, so reading goes on.
bool TextReader::refill() {
  next_ = filled_ = 0;
  while (filled_ == 0 && !source_done_) {
    read_more();
    drop_carriage_returns();
  }
  return filled_ > 0;
}

// The mark counts only when its three bytes are the first of the file, however the reads split it.
void TextReader::skip_byte_order_mark() {
  started_ = true;
  while (filled_ - next_ < sizeof byte_order_mark && !source_done_) {
    std::memmove(buffer_.data(), buffer_.data() + next_, filled_ - next_);
    filled_ -= next_;
    next_ = 0;
    read_more();
  }
  if (filled_ - next_ >= sizeof byte_order_mark &&
      std::memcmp(buffer_.data() + next_, byte_order_mark, sizeof byte_order_mark) == 0) {
    next_ += sizeof byte_order_mark;
  }
  drop_carriage_returns();
}

// The piece is copied out of the buffer a run at a time, each run ending at the first line end or
// where the room or the buffer ends.
std::size_t TextReader::read_piece(char* out, std::size_t limit) {
  if (!started_) skip_byte_order_mark();
  std::size_t count = 0;
  while (count < limit && !at_end_) {
    if (next_ == filled_ && !refill()) {
      at_end_ = true;
      break;
    }
    const std::uint8_t* run = buffer_.data() + next_;
    std::size_t length = std::min(limit - count, filled_ - next_);
    const void* line_end = std::memchr(run, '\n', length);
    if (line_end != nullptr) {
      length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(line_end) - run) + 1;
    }
    std::memcpy(out + count, run, length);
    next_ += length;
    count += length;
    if (line_end != nullptr) break;
  }
  return count;
}

}  // namespace tarn
