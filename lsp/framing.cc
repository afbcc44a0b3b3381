// Reading and writing the frames of the protocol.
#include "lsp/framing.h"

#include <charconv>

#include "common/text_bytes.h"

namespace tarn::lsp {
namespace {

// The bytes before `start_` are let go once there are this many of them.
constexpr std::size_t compact_threshold = 1 << 20;

bool names_content_length(std::string_view name) {
  constexpr std::string_view wanted = "content-length";
  if (name.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (ascii_lower(name[i]) != wanted[i]) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool all_digits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

// The body length that a header gives, or nothing with `problem` said; `lost` when the length is
// beyond the limit, so that the end of the body cannot be waited for.
std::optional<std::size_t> content_length(std::string_view header, std::string& problem,
                                          bool& lost) {
  std::optional<std::size_t> length;
  while (!header.empty()) {
    std::size_t end = header.find("\r\n");
    if (end == std::string_view::npos) end = header.size();
    const std::string_view line = header.substr(0, end);
    header.remove_prefix(std::min(header.size(), end + 2));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      problem = "a header line without a colon";
      return std::nullopt;
    }
    if (!names_content_length(trimmed(line.substr(0, colon)))) continue;
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (!all_digits(value)) {
      problem = "a Content-Length that is not a number";
      return std::nullopt;
    }
    std::size_t number = 0;
    const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || number > body_limit) {
      problem = "a Content-Length above 64 MiB";
      lost = true;
      return std::nullopt;
    }
    length = number;
  }
  if (!length) problem = "a header without Content-Length";
  return length;
}

}  // namespace

void FrameReader::add(std::string_view bytes) {
  if (start_ >= compact_threshold) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_ += bytes;
}

std::optional<Frame> FrameReader::next() {
  if (lost_) return std::nullopt;
  const std::string_view pending = std::string_view(buffer_).substr(start_);
  // The empty line is looked for only where a header may end: a longer header ends the framing.
  const std::size_t header_end = pending.substr(0, header_limit + 4).find("\r\n\r\n");
  if (header_end == std::string_view::npos || header_end > header_limit) {
    if (pending.size() < header_limit + 4) return std::nullopt;
    lost_ = true;
    start_ = buffer_.size();
    return Frame{{}, "a header longer than 64 KiB", true};
  }
  Frame frame;
  const std::optional<std::size_t> length =
      content_length(pending.substr(0, header_end), frame.problem, frame.stream_lost);
  if (frame.stream_lost) {
    lost_ = true;
    start_ = buffer_.size();
    return frame;
  }
  if (!length) {
    start_ += header_end + 4;
    return frame;
  }
  const std::size_t body_start = header_end + 4;
  if (pending.size() - body_start < *length) return std::nullopt;
  frame.body = std::string(pending.substr(body_start, *length));
  start_ += body_start + *length;
  return frame;
}

std::string frame_header(std::size_t body_size) {
  std::string header = "Content-Length: ";
  header += std::to_string(body_size);
  header += "\r\n\r\n";
  return header;
}

}  // namespace tarn::lsp
