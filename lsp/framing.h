// The frames of the protocol on a byte stream: a header of "Name: value" lines, each ended by
// CR LF, an empty line, then as many bytes of body as Content-Length says.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarn::lsp {

/// A header may hold this many bytes before its empty line; a longer one is no header.
inline constexpr std::size_t header_limit = 64 * 1024;
/// The largest body that a Content-Length may give.
inline constexpr std::size_t body_limit = 64 * 1024 * 1024;

/// One frame read: its body, or what was wrong with its header.
struct Frame {
  std::string body;
  std::string problem;  // empty for a good frame
  // The stream cannot be framed any more: no frame boundary can be trusted after this one.
  bool stream_lost = false;
};

/// Takes the bytes of the stream as they come and hands out the frames they hold.
class FrameReader {
 public:
  /// Adds bytes read from the stream.
  void add(std::string_view bytes);

  /// The next whole frame, or nothing until more bytes come. After a frame whose stream is lost
  /// it gives nothing.
  std::optional<Frame> next();

  /// Whether bytes of an unfinished frame are left.
  bool holds_bytes() const { return start_ < buffer_.size(); }

 private:
  std::string buffer_;
  std::size_t start_ = 0;
  bool lost_ = false;
};

/// The header of a body of that many bytes, with its empty line.
std::string frame_header(std::size_t body_size);

}  // namespace tarn::lsp
