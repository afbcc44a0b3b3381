// An open document of the editor: its text as the editor holds it, the bytes that text stands for
// in the control file, and the places of the one in the other. Positions of the protocol count
// UTF-16 code units or UTF-8 bytes, as negotiated; the check counts the file's own bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::lsp {

/// What a character of a position counts.
enum class PositionEncoding : std::uint8_t { utf16, utf8 };

/// How the editor's text becomes the bytes of the control file.
enum class ByteForm : std::uint8_t {
  utf8_with_mark,  // the byte-order mark, then the text in UTF-8
  utf8,            // the text in UTF-8, as it is
  latin1,          // each character U+0000 to U+00FF as one byte
};

/// A place in a text as the protocol gives it.
struct Position {
  std::int64_t line = 0;
  std::int64_t character = 0;
};

/// The host path of a file: URI, or nothing for another scheme.
std::optional<std::string> host_path_of_uri(std::string_view uri);

/// The file:// URI of a full host path: "/" between its parts (a Windows path's "\" too, and a
/// "/" before its drive), every byte but letters, digits, "-._~/:" written as "%XX".
std::string uri_of_host_path(std::string_view host_path);

/// Whether a host path is a full one: from "/" or "\", or from a drive letter and ":".
bool is_full_host_path(std::string_view path);

/// A relative host path put after a folder, with the folder's own separator between.
std::string joined_host_path(const std::string& folder, const std::string& path);

/// The folder of a host path, or "" when it has none.
std::string folder_of(const std::string& host_path);

/// The form that turns the bytes of a file into exactly `text`, trying UTF-8 with the mark, then
/// UTF-8, then Latin-1; nothing when none does.
std::optional<ByteForm> form_matching(std::string_view file_bytes, std::string_view text);

/// The form of a text that no file matches: Latin-1 when every character is U+00FF or below,
/// UTF-8 with the mark otherwise.
ByteForm form_of_text(std::string_view text);

/// The bytes of the control file that `text` stands for in `form`; a character that the form
/// cannot hold sends the text to the form of a text that no file matches.
std::string bytes_of_text(std::string_view text, ByteForm& form);

/// The starts of the lines of a text, as the protocol ends lines: "\n", "\r\n" or "\r".
std::vector<std::size_t> protocol_line_starts(std::string_view text);

/// The starts of the lines of a text as the check counts them: only "\n" ends a line.
std::vector<std::size_t> check_line_starts(std::string_view text);

/// The offset in `text` of a protocol position, kept within the text and its line.
std::size_t offset_of_position(std::string_view text, const std::vector<std::size_t>& line_starts,
                               const Position& position, PositionEncoding encoding);

/// The protocol position of an offset in `text`.
Position position_of_offset(std::string_view text, const std::vector<std::size_t>& line_starts,
                            std::size_t offset, PositionEncoding encoding);

/// The places of a text's check lines and the bytes of its control file; it lends the document's
/// own table of line starts, which every finding's place is looked up in.
struct BytePlaces {
  std::string_view text;
  std::span<const std::size_t> lines;  // check_line_starts(text)
  ByteForm form = ByteForm::utf8;
  bool mark_in_text = false;  // the text itself begins with U+FEFF, the file's mark
};

/// The offset in the text of the 1-based byte column of a check line (the mark not counted);
/// line 0, or one past the last, is the text's start or end.
std::size_t offset_of_byte_column(const BytePlaces& places, std::int64_t line, std::size_t column);

/// The check line (from 1) and 1-based byte column of an offset in the text.
struct LineAndColumn {
  std::int64_t line = 1;
  std::size_t column = 1;
};
LineAndColumn byte_column_of_offset(const BytePlaces& places, std::size_t offset);

/// The length of the character at `at` of a document's text, which is UTF-8 as JSON gives it (1
/// for a byte that begins none); `at` lies inside the text.
std::size_t utf8_length(std::string_view text, std::size_t at);

/// The parts one after the other. Texts are built by appending: GCC 12 at -O3 warns falsely about
/// the overlap of "literal" + std::string.
template <typename... Parts>
std::string concat(const Parts&... parts) {
  std::string text;
  ((text += parts), ...);
  return text;
}

/// Applies an edit of the protocol to `text`: `range_start` to `range_end` becomes `new_text`.
void replace_range(std::string& text, const Position& range_start, const Position& range_end,
                   std::string_view new_text, PositionEncoding encoding);

}  // namespace tarn::lsp
