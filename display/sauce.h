// The SAUCE record that drawing programs put at the end of a screen: its title, author, width and
// flags, and the screen's text before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarn::display {

/// A SAUCE record: the last 128 bytes of a file when they begin with "SAUCE00", with its comment
/// block ("COMNT" and 64 bytes a line) before it.
struct Sauce {
  std::string title, author, group, date;  // DOS bytes, trailing blanks and NULs dropped
  std::uint32_t file_size = 0;
  std::uint8_t data_type = 0, file_type = 0;
  std::uint16_t width = 0, info2 = 0, info3 = 0, info4 = 0;  // width is the first number
  std::uint8_t comment_lines = 0, flags = 0;
  std::string font;
  std::vector<std::string> comments;
  bool ice_colours() const { return (flags & 1) != 0; }
  int letter_spacing() const { return (flags >> 1) & 3; }  // 0 none, 1 8 pixels, 2 9 pixels
};

/// The size of the record, and of its comment block's mark and of each of its lines.
inline constexpr std::size_t SAUCE_RECORD_SIZE = 128;
inline constexpr std::size_t SAUCE_COMMENT_MARK_SIZE = 5;
inline constexpr std::size_t SAUCE_COMMENT_LINE_SIZE = 64;

/// A file split into its text and its SAUCE record.
struct ScreenText {
  std::span<const unsigned char> text;  // the bytes before the SAUCE block (record and comments)
  std::optional<Sauce> sauce;
  // Why a record was ignored ("its comment block does not fit the file"), or empty.
  std::string note;
};

/// Splits a file into its text and its SAUCE record. A record whose numbers do not fit the file
/// is ignored with a note, and the text is then the whole file.
ScreenText split_sauce(std::span<const unsigned char> file);

}  // namespace tarn::display
