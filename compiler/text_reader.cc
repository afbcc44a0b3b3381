// The control file read as a DOS text file.
#include "compiler/text_reader.h"

#include <algorithm>
#include <cstring>

namespace tarn {
namespace {

constexpr int CTRL_Z = 26;
constexpr std::uint8_t byte_order_mark[] = {0xEF, 0xBB, 0xBF};

}  // namespace

long MemorySource::read(std::span<std::uint8_t> buffer, int& /*error*/) {
  const std::size_t count = std::min(buffer.size(), bytes_.size());
  std::memcpy(buffer.data(), bytes_.data(), count);
  bytes_ = bytes_.subspan(count);
  return static_cast<long>(count);
}

bool TextReader::refill() {
  next_ = filled_ = 0;
  if (source_done_) return false;
  const long count = source_.read(buffer_, error_);
  if (count <= 0) {
    source_done_ = true;
    return false;
  }
  filled_ = static_cast<std::size_t>(count);
  return true;
}

// The mark counts only when its three bytes are the first of the file, however the reads split it.
void TextReader::skip_byte_order_mark() {
  started_ = true;
  while (filled_ - next_ < sizeof byte_order_mark && !source_done_) {
    std::memmove(buffer_.data(), buffer_.data() + next_, filled_ - next_);
    filled_ -= next_;
    next_ = 0;
    const long count =
        source_.read(std::span(buffer_).subspan(filled_, buffer_.size() - filled_), error_);
    if (count <= 0) {
      source_done_ = true;
    } else {
      filled_ += static_cast<std::size_t>(count);
    }
  }
  if (filled_ - next_ >= sizeof byte_order_mark &&
      std::memcmp(buffer_.data() + next_, byte_order_mark, sizeof byte_order_mark) == 0) {
    next_ += sizeof byte_order_mark;
  }
}

std::size_t TextReader::read_piece(char* out, std::size_t limit) {
  if (!started_) skip_byte_order_mark();
  std::size_t count = 0;
  while (count < limit && !at_end_) {
    const int c = raw_byte();
    if (c < 0 || c == CTRL_Z) {
      at_end_ = true;
      break;
    }
    if (c == '\r') continue;
    out[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  return count;
}

}  // namespace tarn
