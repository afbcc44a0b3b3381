// The control file read as a DOS text file.
#include "language/text_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/text_bytes.h"
#include "platform/code_page.h"

namespace tarn {
namespace {

// Enough raw bytes for the rest of a piece however its characters are written (carriage returns,
// which take no room, not counted).
constexpr std::size_t foreign_bytes_limit = 4 * 126;

// At most `room` characters of the raw bytes, up to where the reader's cleaning would end the
// line: characters as they are written, each byte that is not UTF-8 as \xNN, carriage returns
// dropped and a TAB shown as a blank.
std::string as_written(const std::string& raw, std::size_t room) {
  std::string text;
  const auto* at = reinterpret_cast<const std::uint8_t*>(raw.data());
  const std::uint8_t* const end = at + raw.size();
  for (std::size_t characters = 0; at != end && characters < room;) {
    if (*at == '\r') {
      ++at;
      continue;
    }
    if (*at < 32 && *at != '\t') break;
    const Utf8Character c = utf8_character(at, end);
    if (c.state == Utf8::whole) {
      text.append(reinterpret_cast<const char*>(at), c.length);
      if (*at == '\t') text.back() = ' ';
      at += c.length;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", *at);
      text += escaped;
      ++at;
    }
    ++characters;
  }
  return text;
}

// Appends bytes kept for a report to `kept`, a run of carriage returns as one (the report drops
// them all, and one breaks a character as many do), and returns how many bytes that are not
// carriage returns it appended: only those take room in the report, however many returns the
// reads delivered.
std::size_t keep_for_report(std::string& kept, const std::uint8_t* from, const std::uint8_t* to) {
  std::size_t counted = 0;
  for (; from != to; ++from) {
    if (*from == '\r' && !kept.empty() && kept.back() == '\r') continue;
    kept += static_cast<char>(*from);
    if (*from != '\r') ++counted;
  }
  return counted;
}

// The first byte of that value from `from` on, or `to` when there is none.
std::uint8_t* find_byte(std::uint8_t* from, std::uint8_t* to, int value) {
  void* found = std::memchr(from, value, static_cast<std::size_t>(to - from));
  return found != nullptr ? static_cast<std::uint8_t*>(found) : to;
}

// Sixteen bytes taken as one SIMD vector (GCC and Clang vector extensions, lowered to SSE2, NEON
// or scalar code); a comparison sets a lane to all ones where it holds.
using SixteenBytes = std::uint8_t __attribute__((vector_size(16)));
using SixteenLanes = std::int8_t __attribute__((vector_size(16)));
constexpr std::size_t scan_chunk = 64;

// Whether the 64 bytes from `bytes` on hold a control character other than TAB and the line feed
// (below 32: none of the top three bits set).
bool chunk_holds_control(const std::uint8_t* bytes) {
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

bool is_control(std::uint8_t byte) { return byte < 32 && byte != '\t' && byte != '\n'; }

}  // namespace

long MemorySource::read(std::span<std::uint8_t> buffer, int& /*error*/) {
  const std::size_t count = std::min(buffer.size(), bytes_.size());
  std::memcpy(buffer.data(), bytes_.data(), count);
  bytes_ = bytes_.subspan(count);
  return static_cast<long>(count);
}

// Reads one block of the file into the buffer, behind its filled and pending bytes, and returns
// how many of its bytes count, or -1 at the end of the file. Ctrl-Z ends the file where it stands:
// the bytes after it are never seen.
long TextReader::read_block() {
  const std::span<std::uint8_t> space =
      std::span(buffer_.get(), BUFFER_SIZE).subspan(filled_ + pending_);
  const long count = source_.read(space, error_);
  if (count <= 0) {
    source_done_ = true;
    return -1;
  }
  std::uint8_t* const end = space.data() + count;
  std::uint8_t* const ctrl_z = find_byte(space.data(), end, CTRL_Z);
  if (ctrl_z != end) source_done_ = true;
  const auto kept = static_cast<std::size_t>(ctrl_z - space.data());
  if (tracking_) {
    if (ctrl_z != end) {
      ctrl_z_ = true;
      ctrl_z_at_ = read_ + kept;
      after_ctrl_z_.assign(ctrl_z + 1, end);
    }
    read_ += kept;
  }
  return static_cast<long>(kept);
}

// Reads more of the file into the buffer, behind its first `filled_` bytes (and in a UTF-8 file
// the pending ones). Nothing more is decoded once a byte has not decoded.
void TextReader::read_more() {
  if (source_done_ || stopped_) return;
  const long kept = read_block();
  if (kept < 0) {
    if (utf8_) decode_pending();
    return;
  }
  if (!utf8_) {
    filled_ += static_cast<std::size_t>(kept);
    return;
  }
  pending_ += static_cast<std::size_t>(kept);
  decode_pending();
}

// Turns the pending bytes into the DOS bytes of their characters, in place (a character never
// takes more room as a DOS byte than in UTF-8). The bytes of a character that the reads have not
// yet delivered whole wait for the next read; decoding stops for good at the first byte that does
// not make a character of the DOS character set.
void TextReader::decode_pending() {
  std::uint8_t* const start = buffer_.get() + filled_;
  const std::uint8_t* in = start;
  const std::uint8_t* const end = start + pending_;
  std::uint8_t* out = start;
  while (in != end) {
    if (*in < 0x80) {
      *out++ = *in++;
      continue;
    }
    const Utf8Character c = utf8_character(in, end);
    if (c.state == Utf8::cut_short && !source_done_) break;
    const std::optional<std::uint8_t> dos =
        c.state == Utf8::whole ? platform::dos_byte(c.character) : std::nullopt;
    if (!dos) {
      filled_ = static_cast<std::size_t>(out - buffer_.get());
      if (read_on_) {
        // The bytes from here on wait as they are, for the report and for reading on.
        pending_at_ += static_cast<std::uint64_t>(in - start);
        pending_ = static_cast<std::size_t>(end - in);
        std::memmove(out, in, pending_);
        stopped_ = true;
        return;
      }
      pending_ = 0;
      keep_foreign_bytes(in, end);
      return;
    }
    *out++ = *dos;
    in += c.length;
    if (tracking_ && c.length > 1) {
      marks_.push_back({static_cast<std::size_t>(out - buffer_.get()),
                        pending_at_ + static_cast<std::uint64_t>(in - start), 0});
    }
  }
  pending_at_ += static_cast<std::uint64_t>(in - start);
  const auto waiting = static_cast<std::size_t>(end - in);
  std::memmove(out, in, waiting);
  filled_ = static_cast<std::size_t>(out - buffer_.get());
  pending_ = waiting;
}

// Keeps the bytes from the one that does not decode on, reading on to the end of their line (as
// far as a piece can reach), for the report; nothing after them is read as text.
void TextReader::keep_foreign_bytes(const std::uint8_t* from, const std::uint8_t* to) {
  stopped_ = true;
  foreign_bytes_.clear();
  std::size_t counted = keep_for_report(foreign_bytes_, from, to);
  std::uint8_t block[512];
  while (!source_done_ && foreign_bytes_.find('\n') == std::string::npos &&
         counted < foreign_bytes_limit) {
    int ignored = 0;
    const long count = source_.read(block, ignored);
    if (count <= 0) break;
    std::uint8_t* const end = block + count;
    std::uint8_t* const ctrl_z = find_byte(block, end, CTRL_Z);
    counted += keep_for_report(foreign_bytes_, block, ctrl_z);
    if (ctrl_z != end) break;
  }
  source_done_ = true;
}

// A text file's carriage returns are dropped before anything else looks at its characters. The
// stretches between them are moved down whole: in a file with CR LF line ends that is one move a
// line, where std::remove would test and move every byte.
void TextReader::drop_carriage_returns() {
  if (tracking_) mark_carriage_returns(next_);
  std::uint8_t* const end = buffer_.get() + filled_;
  std::uint8_t* kept_end = find_byte(buffer_.get() + next_, end, '\r');
  for (std::uint8_t* cr = kept_end; cr != end;) {
    std::uint8_t* const next_cr = find_byte(cr + 1, end, '\r');
    const auto length = static_cast<std::size_t>(next_cr - (cr + 1));
    std::memmove(kept_end, cr + 1, length);
    kept_end += length;
    cr = next_cr;
  }
  if (kept_end != end) std::memmove(kept_end, end, pending_);
  filled_ = static_cast<std::size_t>(kept_end - buffer_.get());
}

// Starts the buffer afresh; a block of carriage returns only leaves nothing, so reading goes on.
bool TextReader::refill() {
  std::memmove(buffer_.get(), buffer_.get() + filled_, pending_);
  if (tracking_) {
    // The returns dropped at the end of the block lie before the first byte of the next.
    const std::size_t returns = marks_.back().pos == filled_ ? marks_.back().carriage_returns : 0;
    marks_.clear();
    marks_.push_back({0, utf8_ ? pending_at_ : read_, returns});
    mark_ = 0;
    control_at_ = 0;
    control_found_ = false;
  }
  next_ = filled_ = 0;
  while (filled_ == 0 && !source_done_ && !stopped_) {
    read_more();
    drop_carriage_returns();
  }
  return filled_ > 0;
}

// The mark counts only when its three bytes are the first of the file, however the reads split it.
void TextReader::skip_byte_order_mark() {
  started_ = true;
  if (tracking_) marks_.assign(1, Mark{0, 0, 0});
  while (filled_ - next_ < BYTE_ORDER_MARK.size() && !source_done_) {
    std::memmove(buffer_.get(), buffer_.get() + next_, filled_ - next_);
    filled_ -= next_;
    next_ = 0;
    read_more();
  }
  if (filled_ - next_ >= BYTE_ORDER_MARK.size() &&
      std::memcmp(buffer_.get() + next_, BYTE_ORDER_MARK.data(), BYTE_ORDER_MARK.size()) == 0) {
    next_ += BYTE_ORDER_MARK.size();
    utf8_ = true;
    pending_ = filled_ - next_;
    filled_ = next_;
    pending_at_ = BYTE_ORDER_MARK.size();
    places_.end = places_.line_start = BYTE_ORDER_MARK.size();
    places_.byte_order_mark = true;
    decode_pending();
  }
  drop_carriage_returns();
}

std::size_t TextReader::read_piece(char* out) {
  if (started_ && filled_ - next_ >= PIECE_LIMIT) {
    // The whole piece lies in the buffer: it is copied at its longest, whatever its length, since a
    // copy of a fixed size costs less than one whose size changes from line to line.
    const std::uint8_t* run = buffer_.get() + next_;
    std::memcpy(out, run, PIECE_LIMIT);
    const void* line_end = std::memchr(run, '\n', PIECE_LIMIT);
    const std::size_t length =
        line_end != nullptr
            ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(line_end) - run) + 1
            : PIECE_LIMIT;
    if (tracking_) place_piece_in_buffer(next_, length, out);
    next_ += length;
    return length;
  }
  return read_piece_across_blocks(out);
}

// The piece is copied out of the buffer a run at a time, each run ending at the first line end or
// where the room or the buffer ends.
std::size_t TextReader::read_piece_across_blocks(char* out) {
  if (!started_) skip_byte_order_mark();
  if (resume_) resume_after_foreign_line();
  if (tracking_) begin_piece_places();
  std::size_t count = 0;
  while (count < PIECE_LIMIT && !at_end_) {
    if (next_ == filled_ && (stopped_ || !refill())) {
      if (read_on_ && stopped_) {
        pass_over_foreign_line(count);
        break;
      }
      at_end_ = true;
      if (stopped_) foreign_text_ = as_written(foreign_bytes_, PIECE_LIMIT - count);
      break;
    }
    const std::uint8_t* run = buffer_.get() + next_;
    std::size_t length = std::min(PIECE_LIMIT - count, filled_ - next_);
    const void* line_end = std::memchr(run, '\n', length);
    if (line_end != nullptr) {
      length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(line_end) - run) + 1;
    }
    std::memcpy(out + count, run, length);
    if (tracking_) place_run(next_, length, count);
    next_ += length;
    count += length;
    if (line_end != nullptr) break;
  }
  if (tracking_) place_piece(out, count);
  return count;
}

// The piece stops at a byte that did not decode. The rest of its line, from that byte on, waits
// undecoded as the pending bytes: it is kept for the report, as the compile keeps it, and passed
// over up to its line end, reading on where it goes past the buffer; the next piece goes on
// behind it.
void TextReader::pass_over_foreign_line(std::size_t count) {
  std::memmove(buffer_.get(), buffer_.get() + filled_, pending_);
  next_ = filled_ = 0;
  foreign_bytes_.clear();
  std::size_t counted = 0;
  foreign_line_ended_ = false;
  for (;;) {
    std::uint8_t* const from = buffer_.get();
    std::uint8_t* const to = from + pending_;
    std::uint8_t* const line_end = find_byte(from, to, '\n');
    std::uint8_t* const behind = line_end == to ? to : line_end + 1;
    if (counted < foreign_bytes_limit) counted += keep_for_report(foreign_bytes_, from, behind);
    const auto passed = static_cast<std::size_t>(behind - from);
    pending_at_ += passed;
    pending_ -= passed;
    std::memmove(from, behind, pending_);
    if (line_end != to) {
      foreign_line_ended_ = true;
      break;
    }
    if (source_done_) break;
    const long kept = read_block();
    if (kept > 0) pending_ += static_cast<std::size_t>(kept);
  }
  foreign_text_ = as_written(foreign_bytes_, PIECE_LIMIT - count);
  resume_ = true;
}

// Reading goes on behind the line passed over: on the next line, or where the file ends.
void TextReader::resume_after_foreign_line() {
  resume_ = false;
  stopped_ = false;
  foreign_text_.reset();
  if (tracking_) {
    places_.end = pending_at_;
    places_.ends_line = foreign_line_ended_;
    marks_.assign(1, Mark{0, pending_at_, 0});
    mark_ = 0;
    control_at_ = 0;
    control_found_ = false;
  }
  decode_pending();
  drop_carriage_returns();
}

// Marks where the carriage returns from `from` on are dropped, before they are: the marks behind
// each run of them move down by the returns before them, and a run leaves a mark of its own.
void TextReader::mark_carriage_returns(std::size_t from) {
  std::uint8_t* const begin = buffer_.get();
  std::uint8_t* const end = begin + filled_;
  std::uint8_t* cr = find_byte(begin + from, end, '\r');
  if (cr == end) return;
  merged_.clear();
  std::size_t k = 0;
  std::size_t removed = 0;
  Mark last = marks_.front();
  while (cr != end) {
    std::uint8_t* behind = cr;
    while (behind != end && *behind == '\r') ++behind;
    const auto at = static_cast<std::size_t>(cr - begin);
    const auto count = static_cast<std::size_t>(behind - cr);
    for (; k < marks_.size() && marks_[k].pos <= at; ++k) {
      last = marks_[k];
      if (last.pos < at) {
        merged_.push_back({last.pos - removed, last.offset, last.carriage_returns});
      }
    }
    const std::size_t before = last.pos == at ? last.carriage_returns : 0;
    merged_.push_back({at - removed, last.offset + (at - last.pos) + count, before + count});
    last = {at, last.offset + (at - last.pos), 0};
    removed += count;
    cr = find_byte(behind, end, '\r');
  }
  for (; k < marks_.size(); ++k) {
    merged_.push_back({marks_[k].pos - removed, marks_[k].offset, marks_[k].carriage_returns});
  }
  marks_.swap(merged_);
}

// The file offset of the byte of the buffer at `pos`, at or behind the reading position.
std::uint64_t TextReader::offset_of(std::size_t pos) {
  while (mark_ + 1 < marks_.size() && marks_[mark_ + 1].pos <= pos) ++mark_;
  return marks_[mark_].offset + (pos - marks_[mark_].pos);
}

// Nearly every piece lies whole in the buffer, plain: its place follows from where it begins.
void TextReader::place_piece_in_buffer(std::size_t from, std::size_t length, const char* out) {
  PiecePlaces& places = places_;
  const bool marked = mark_ + 1 < marks_.size() && marks_[mark_ + 1].pos <= from + length;
  if (!marked && marks_[mark_].offset + (from - marks_[mark_].pos) == places.end &&
      (!controls_matter_ || run_is_plain(from, from + length))) {
    if (places.ends_line) {
      ++places.line;
      places.line_start = places.end;
    }
    places.start = places.end;
    places.plain = true;
    places.length = length;
    places.end = places.start + length;
    places.ends_line = out[length - 1] == '\n';
    return;
  }
  begin_piece_places();
  place_run(from, length, 0);
  place_piece(out, length);
}

// A piece begins where the last one ended: on the next line when that one ended its line.
void TextReader::begin_piece_places() {
  if (places_.ends_line) {
    ++places_.line;
    places_.line_start = places_.end;
  }
  places_.start = places_.end;
  places_.stretches.clear();
  piece_has_control_ = false;
}

// Whether the cleaned bytes of the buffer from `from` up to `end` hold no control character but
// TABs and line feeds. The buffer is scanned from where the last look stopped, 64 bytes at a time
// and then byte by byte, so that each byte is looked at once: a loop over each piece as it is
// handed over made the check of the benchmark's large file cost 1.53 to 1.58 times a compile,
// against 1.44 with this scan (runs taken in turns at 20 MB).
bool TextReader::run_is_plain(std::size_t from, std::size_t end) {
  if (end <= control_at_) return true;
  if (control_found_ && from <= control_at_) return false;
  std::size_t at = control_found_ ? from : std::max(control_at_, from);
  const std::uint8_t* const bytes = buffer_.get();
  while (at + scan_chunk <= filled_ && !chunk_holds_control(bytes + at)) at += scan_chunk;
  while (at < filled_ && !is_control(bytes[at])) ++at;
  control_at_ = at;
  control_found_ = at < filled_;
  return end <= control_at_;
}

// The characters of the buffer from `from` on, character `count` on of the piece: the stretches
// that they begin, one at the run's start and one at each mark up to the place behind the run.
void TextReader::place_run(std::size_t from, std::size_t length, std::size_t count) {
  const std::uint64_t offset = offset_of(from);
  const std::size_t returns = marks_[mark_].pos == from ? marks_[mark_].carriage_returns : 0;
  places_.stretches.push_back({count, offset, places_.stretches.empty() ? 0 : returns});
  if (controls_matter_ && !run_is_plain(from, from + length)) piece_has_control_ = true;
  for (std::size_t k = mark_ + 1; k < marks_.size() && marks_[k].pos <= from + length; ++k) {
    places_.stretches.push_back(
        {count + (marks_[k].pos - from), marks_[k].offset, marks_[k].carriage_returns});
  }
}

void TextReader::place_piece(const char* out, std::size_t length) {
  PiecePlaces& places = places_;
  places.length = length;
  places.ends_line = length > 0 && out[length - 1] == '\n';
  if (length == 0) {
    places.plain = false;
    places.end = places.start;
    places.bytes.clear();
    return;
  }
  places.plain = places.stretches.size() == 1 && places.stretches[0].offset == places.start &&
                 !piece_has_control_;
  if (places.plain) {
    places.end = places.start + length;
    return;
  }
  places.end = places.behind_character(length - 1);
  places.bytes.assign(out, out + length);
}

}  // namespace tarn
