// The positions of the pieces of a control file in its bytes.
#include "language/positions.h"

#include <algorithm>
#include <cstring>

#include "common/text_bytes.h"

namespace tarn {
namespace {

// Sixteen bytes taken as one SIMD vector (GCC and Clang vector extensions, lowered to SSE2, NEON
// or scalar code); a comparison sets a lane to all ones where it holds. The scan a vector at a
// time makes the check of the benchmark's files far cheaper than a loop a byte at a time, which
// the compilers do not vectorise (an early exit): 1.30 against 2.14 times a compile on the large
// file, 1.22 against 1.81 on short statements (three runs each at 20 MB). It pays because the
// positions look at every byte a second time, behind the text reader.
using SixteenBytes = std::uint8_t __attribute__((vector_size(16)));
using SixteenLanes = std::int8_t __attribute__((vector_size(16)));
constexpr std::size_t scan_chunk = 64;

// Whether the 64 bytes from `bytes` on hold one that is not plain: a control character other than
// TAB and the line feed (below 32: none of the top three bits set).
bool chunk_holds_special(const std::uint8_t* bytes) {
  SixteenLanes any{};
  for (std::size_t k = 0; k < scan_chunk; k += sizeof(SixteenBytes)) {
    SixteenBytes lanes;
    std::memcpy(&lanes, bytes + k, sizeof lanes);
    any |= ((lanes & 0xE0) == 0) & ~((lanes == '\t') | (lanes == '\n'));
  }
  std::uint64_t halves[2];
  std::memcpy(halves, &any, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace

// The bytes that nothing will look at again go when more are read: by then the reader has used
// up its block, and the few bytes left behind the last piece are all that move down.
long KeepingSource::read(std::span<std::uint8_t> buffer, int& error) {
  const long count = inner_.read(buffer, error);
  if (count <= 0) return count;
  if (forget_before_ > kept_from_) {
    const auto forgotten = static_cast<std::size_t>(
        std::min<std::uint64_t>(forget_before_ - kept_from_, kept_.size()));
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(forgotten));
    kept_from_ += forgotten;
  }
  kept_.insert(kept_.end(), buffer.data(), buffer.data() + count);
  return count;
}

std::uint8_t KeepingSource::at(std::uint64_t offset) const {
  if (offset < kept_from_ || offset - kept_from_ >= kept_.size()) return 0;
  return kept_[static_cast<std::size_t>(offset - kept_from_)];
}

// Looks for the first byte that is not plain from where the last look stopped, 64 bytes at a time
// and then byte by byte: each byte is looked at once.
bool KeepingSource::scan_for_special(std::uint64_t begin, std::uint64_t end) {
  if (begin < kept_from_ || end > kept_end()) return false;
  if (begin < plain_from_ || begin > special_) {
    plain_from_ = special_ = begin;
    special_found_ = false;
  }
  if (!special_found_ && !controls_matter_) {
    // Only a carriage return counts: the library's search for one byte is the fastest there is.
    const void* cr = std::memchr(kept_.data() + (special_ - kept_from_), '\r',
                                 static_cast<std::size_t>(kept_end() - special_));
    special_ = cr == nullptr
                   ? kept_end()
                   : kept_from_ + static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(cr) -
                                                             kept_.data());
    special_found_ = cr != nullptr;
  }
  if (!special_found_) {
    const std::uint8_t* const bytes = kept_.data() - kept_from_;
    std::uint64_t at = special_;
    const auto special = [](std::uint8_t byte) -> std::uint8_t {
      return (byte < 32) & (byte != '\t') & (byte != '\n');
    };
    // A chunk at a time until one holds such a byte.
    while (at + scan_chunk <= kept_end() && !chunk_holds_special(bytes + at)) at += scan_chunk;
    while (at < kept_end() && special(bytes[at]) == 0) ++at;
    special_ = at;
    special_found_ = at < kept_end();
  }
  return end <= special_;
}

// In a UTF-8 file, each character that the reader delivers as one DOS byte takes the bytes of
// its UTF-8 sequence.
std::size_t FilePositions::character_length() const {
  if (!byte_order_mark_ || bytes_.at(next_) < 0x80) return 1;
  std::uint8_t sequence[4];
  for (std::size_t k = 0; k < sizeof sequence; ++k) sequence[k] = bytes_.at(next_ + k);
  const Utf8Character character = utf8_character(sequence, sequence + sizeof sequence);
  return character.state == Utf8::whole ? character.length : 1;
}

// The reader drops every carriage return and skips the mark at the very start; the columns count
// both, the mark excepted, as the file has them.
void FilePositions::follow_other_piece(std::size_t length) {
  plain_ = false;
  if (!started_) {
    started_ = true;
    const auto mark = [](std::size_t i) { return static_cast<std::uint8_t>(BYTE_ORDER_MARK[i]); };
    byte_order_mark_ =
        bytes_.at(0) == mark(0) && bytes_.at(1) == mark(1) && bytes_.at(2) == mark(2);
    if (byte_order_mark_) next_ = line_start_ = BYTE_ORDER_MARK.size();
    plain_possible_ = !byte_order_mark_;
  }
  begin_piece();
  if (follow_straight_piece(length)) return;
  straight_ = false;
  columns_.resize(length + 1);
  behind_.resize(length + 1);
  std::uint8_t last = 0;
  std::size_t i = 0;
  if (!byte_order_mark_) {
    // The bytes read so far, followed without asking for each one, as far as they go.
    const std::span<const std::uint8_t> ahead = bytes_.from(next_);
    const auto column_base = static_cast<std::size_t>(next_ - line_start_) + 1;
    std::size_t k = 0;
    for (; i < length; ++i) {
      while (k < ahead.size() && ahead[k] == '\r') ++k;
      if (k == ahead.size()) break;
      columns_[i] = column_base + k;
      last = ahead[k++];
      behind_[i] = column_base + k;
    }
    next_ += k;
  }
  for (; i < length; ++i) {
    while (bytes_.at(next_) == '\r') ++next_;
    columns_[i] = static_cast<std::size_t>(next_ - line_start_) + 1;
    last = bytes_.at(next_);
    next_ += character_length();
    behind_[i] = static_cast<std::size_t>(next_ - line_start_) + 1;
  }
  columns_[length] = static_cast<std::size_t>(next_ - line_start_) + 1;
  ends_line_ = length > 0 && last == '\n';
  bytes_.forget_before(piece_start_);
}

// Most pieces lie in the file as they are read, but for the carriage return of a CR LF line end:
// their columns follow one another and need no table.
bool FilePositions::follow_straight_piece(std::size_t length) {
  if (byte_order_mark_ || length == 0) return false;
  const std::span<const std::uint8_t> ahead = bytes_.from(next_);
  if (ahead.size() < length) return false;
  std::size_t raw = length;  // the bytes that the piece takes in the file
  bool carriage_return = false;
  if (const void* cr = std::memchr(ahead.data(), '\r', length)) {
    const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(cr) - ahead.data());
    if (at != length - 1 || ahead.size() < length + 1 || ahead[length] != '\n') return false;
    carriage_return = true;  // only the CR of the line end, right before it
    raw = length + 1;
  }
  straight_ = true;
  straight_base_ = static_cast<std::size_t>(next_ - line_start_) + 1;
  straight_length_ = length;
  straight_cr_ = carriage_return;
  next_ += raw;
  ends_line_ = ahead[raw - 1] == '\n';
  bytes_.forget_before(piece_start_);
  return true;
}

// The columns of a piece that is not straight, from its table.
std::size_t FilePositions::listed_column(std::size_t pos) const {
  if (columns_.empty()) return 1;
  return columns_[std::min(pos, columns_.size() - 1)];
}

std::uint64_t FilePositions::listed_offset_behind(std::size_t pos) const {
  if (behind_.size() < 2) return offset(pos);
  return line_start_ + behind_[std::min(pos, behind_.size() - 1) - 1] - 1;
}

}  // namespace tarn
