// The frames of the protocol on a byte stream: a header of "Name: value" lines, each ended by
// CR LF, an empty line, then as many bytes of body as Content-Length says.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarn::lsp {

/// One frame read: its body, or what was wrong with its header.
struct Frame {
  std::string body;
  std::string problem;  // empty for a good frame
};

/// Takes the bytes of the stream as they come and hands out the frames they hold.
class FrameReader {
 public:
  /// Adds bytes read from the stream.
  void add(std::string_view bytes);

  /// The next whole frame, or nothing until more bytes come.
  std::optional<Frame> next();

  /// Whether bytes of an unfinished frame are left.
  bool holds_bytes() const { return start_ < buffer_.size(); }

 private:
  std::string buffer_;
  std::size_t start_ = 0;
};

/// A body with its header, ready to be written.
std::string framed(std::string_view body);

}  // namespace tarn::lsp
