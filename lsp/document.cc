// The editor's text against the control file's bytes, and the positions of the one in the other.
#include "lsp/document.h"

#include <algorithm>

#include "common/text_bytes.h"
#include "platform/code_page.h"

namespace tarn::lsp {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_drive_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The character at `at` of a document's text, the protocol's, so whole UTF-8; a byte that begins
// none would stand for itself.
platform::Utf8Character character_at(std::string_view text, std::size_t at) {
  const auto* const bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const platform::Utf8Character character =
      platform::utf8_character(bytes + at, bytes + text.size());
  if (character.state == platform::Utf8::whole) return character;
  return {platform::Utf8::whole, 1, bytes[at]};
}

// Whether `bytes` are UTF-8 that reads as `text` exactly: the same bytes, well formed.
bool is_utf8_of(std::string_view bytes, std::string_view text) { return bytes == text; }

// Walks both sides at once without building a converted copy. A file byte below 0x80 must stand as
// itself in the text, a higher one as its two UTF-8 bytes: E9 must meet C3 A9.
bool is_latin1_of(std::string_view bytes, std::string_view text) {
  std::size_t t = 0;
  for (const char b : bytes) {
    const auto byte = static_cast<unsigned char>(b);
    if (byte < 0x80) {
      if (t >= text.size() || text[t] != b) return false;
      ++t;
      continue;
    }
    if (t + 1 >= text.size()) return false;
    if (static_cast<unsigned char>(text[t]) != (0xC0 | (byte >> 6)) ||
        static_cast<unsigned char>(text[t + 1]) != (0x80 | (byte & 0x3F))) {
      return false;
    }
    t += 2;
  }
  return t == text.size();
}

// The units of the negotiated encoding that a UTF-8 character takes.
std::size_t units_of(std::size_t utf8_bytes, PositionEncoding encoding) {
  if (encoding == PositionEncoding::utf8) return utf8_bytes;
  return utf8_bytes == 4 ? 2 : 1;
}

// The bytes that a character of the text takes in the control file.
std::size_t file_bytes_of(std::size_t utf8_bytes, ByteForm form) {
  return form == ByteForm::latin1 ? 1 : utf8_bytes;
}

std::size_t line_end(std::string_view text, std::span<const std::size_t> starts, std::size_t line) {
  return line + 1 < starts.size() ? starts[line + 1] : text.size();
}

}  // namespace

std::size_t utf8_length(std::string_view text, std::size_t at) {
  return character_at(text, at).length;
}

std::string uri_of_host_path(std::string_view host_path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  if (host_path.empty() || (host_path[0] != '/' && host_path[0] != '\\')) uri += '/';
  for (const char c : host_path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') ||
        std::string_view("-._~/:").find(c) != std::string_view::npos) {
      uri += c;
    } else if (c == '\\') {
      uri += '/';
    } else {
      uri += '%';
      uri += hex[byte >> 4];
      uri += hex[byte & 15];
    }
  }
  return uri;
}

bool is_full_host_path(std::string_view path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  return path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':';
}

std::string joined_host_path(const std::string& folder, const std::string& path) {
  if (folder.empty()) return path;
  if (folder.back() == '/' || folder.back() == '\\') return folder + path;
  const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
  return folder + separator + path;
}

std::optional<std::string> host_path_of_uri(std::string_view uri) {
  constexpr std::string_view scheme = "file://";
  if (uri.size() < scheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    if (ascii_lower(uri[i]) != scheme[i]) return std::nullopt;
  }
  std::string_view rest = uri.substr(scheme.size());
  // The authority: empty or "localhost" for a file of this machine.
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view authority = rest.substr(0, slash);
  if (!authority.empty() && authority != "localhost") return std::nullopt;
  rest.remove_prefix(slash);
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '?' || rest[i] == '#') break;
    if (rest[i] == '%' && i + 2 < rest.size() && hex_value(rest[i + 1]) >= 0 &&
        hex_value(rest[i + 2]) >= 0) {
      path += static_cast<char>(hex_value(rest[i + 1]) * 16 + hex_value(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  // file:///C:/Board/Bbs.Ctl names C:/Board/Bbs.Ctl.
  if (path.size() >= 3 && path[0] == '/' && is_drive_letter(path[1]) && path[2] == ':') {
    path.erase(0, 1);
  }
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

std::string folder_of(const std::string& host_path) {
  const std::size_t last = host_path.find_last_of("/\\");
  if (last == std::string::npos) return "";
  if (last == 0) return "/";
  // "C:/Bbs.Ctl" lies in "C:/".
  if (last == 2 && host_path[1] == ':') return host_path.substr(0, 3);
  return host_path.substr(0, last);
}

std::optional<ByteForm> form_matching(std::string_view file_bytes, std::string_view text) {
  if (file_bytes.starts_with(BYTE_ORDER_MARK) &&
      is_utf8_of(file_bytes.substr(BYTE_ORDER_MARK.size()), text)) {
    return ByteForm::utf8_with_mark;
  }
  if (is_utf8_of(file_bytes, text)) return ByteForm::utf8;
  if (is_latin1_of(file_bytes, text)) return ByteForm::latin1;
  return std::nullopt;
}

ByteForm form_of_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); i += utf8_length(text, i)) {
    if (static_cast<unsigned char>(text[i]) >= 0xC4) return ByteForm::utf8_with_mark;
  }
  return ByteForm::latin1;
}

std::string bytes_of_text(std::string_view text, ByteForm& form) {
  if (form == ByteForm::utf8) return std::string(text);
  if (form == ByteForm::utf8_with_mark) {
    std::string bytes(BYTE_ORDER_MARK);
    bytes += text;
    return bytes;
  }
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const platform::Utf8Character decoded = character_at(text, i);
    const std::size_t length = decoded.length;
    const char32_t character = decoded.character;
    if (character > 0xFF) {
      form = ByteForm::utf8_with_mark;
      return bytes_of_text(text, form);
    }
    bytes += static_cast<char>(character);
    i += length;
  }
  return bytes;
}

std::vector<std::size_t> protocol_line_starts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      starts.push_back(i + 1);
    } else if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      starts.push_back(i + 1);
    }
  }
  return starts;
}

// A lone carriage return stays inside its line here: "a\rb\nc" gives 0 and 4, where
// protocol_line_starts gives 0, 2 and 4. The two tables are therefore not interchangeable.
std::vector<std::size_t> check_line_starts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
    starts.push_back(i + 1);
  }
  return starts;
}

std::size_t offset_of_position(std::string_view text, const std::vector<std::size_t>& line_starts,
                               const Position& position, PositionEncoding encoding) {
  if (position.line < 0) return 0;
  const auto line = static_cast<std::size_t>(position.line);
  if (line >= line_starts.size()) return text.size();
  std::size_t end = line_end(text, line_starts, line);
  // A position past the line's end stands at its end, before the line end.
  while (end > line_starts[line] && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
  std::size_t offset = line_starts[line];
  std::int64_t units = 0;
  while (offset < end && units < position.character) {
    const std::size_t length = utf8_length(text, offset);
    units += static_cast<std::int64_t>(units_of(length, encoding));
    offset = std::min(offset + length, end);
  }
  return offset;
}

Position position_of_offset(std::string_view text, const std::vector<std::size_t>& line_starts,
                            std::size_t offset, PositionEncoding encoding) {
  offset = std::min(offset, text.size());
  const auto after = std::upper_bound(line_starts.begin(), line_starts.end(), offset);
  const auto line = static_cast<std::size_t>(after - line_starts.begin() - 1);
  Position position{static_cast<std::int64_t>(line), 0};
  for (std::size_t i = line_starts[line]; i < offset;) {
    const std::size_t length = utf8_length(text, i);
    position.character += static_cast<std::int64_t>(units_of(length, encoding));
    i += length;
  }
  return position;
}

std::size_t offset_of_byte_column(const BytePlaces& places, std::int64_t line, std::size_t column) {
  if (line <= 0) return 0;
  const auto index = static_cast<std::size_t>(line - 1);
  if (index >= places.lines.size()) return places.text.size();
  std::size_t offset = places.lines[index];
  if (index == 0 && places.mark_in_text) offset = std::min(offset + 3, places.text.size());
  const std::size_t end = line_end(places.text, places.lines, index);
  std::size_t bytes = 1;
  while (offset < end && bytes < column) {
    const std::size_t length = utf8_length(places.text, offset);
    bytes += file_bytes_of(length, places.form);
    offset = std::min(offset + length, end);
  }
  return offset;
}

LineAndColumn byte_column_of_offset(const BytePlaces& places, std::size_t offset) {
  offset = std::min(offset, places.text.size());
  const auto after = std::upper_bound(places.lines.begin(), places.lines.end(), offset);
  const auto index = static_cast<std::size_t>(after - places.lines.begin() - 1);
  LineAndColumn place{static_cast<std::int64_t>(index + 1), 1};
  std::size_t i = places.lines[index];
  if (index == 0 && places.mark_in_text) i = std::min<std::size_t>(3, offset);
  while (i < offset) {
    const std::size_t length = utf8_length(places.text, i);
    place.column += file_bytes_of(length, places.form);
    i += length;
  }
  return place;
}

void replace_range(std::string& text, const Position& range_start, const Position& range_end,
                   std::string_view new_text, PositionEncoding encoding) {
  const std::vector<std::size_t> starts = protocol_line_starts(text);
  std::size_t begin = offset_of_position(text, starts, range_start, encoding);
  std::size_t end = offset_of_position(text, starts, range_end, encoding);
  // A range that ends on the line after its last (an edit of the whole text) reaches the end.
  if (range_end.line >= static_cast<std::int64_t>(starts.size())) end = text.size();
  // A reversed range would make the unsigned length end - begin wrap round.
  if (end < begin) std::swap(begin, end);
  text.replace(begin, end - begin, new_text);
}

}  // namespace tarn::lsp
