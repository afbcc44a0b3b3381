// The SAUCE record read field by field at its offsets, its numbers little-endian.
#include "display/sauce.h"

#include <string_view>
#include <utility>

namespace tarn::display {

namespace {

// The offsets of the record's fields, from the start of the record.
constexpr std::size_t TITLE = 7, TITLE_SIZE = 35;
constexpr std::size_t AUTHOR = 42, AUTHOR_SIZE = 20;
constexpr std::size_t GROUP = 62, GROUP_SIZE = 20;
constexpr std::size_t DATE = 82, DATE_SIZE = 8;
constexpr std::size_t FILE_SIZE = 90;
constexpr std::size_t DATA_TYPE = 94, FILE_TYPE = 95;
constexpr std::size_t INFO1 = 96, INFO2 = 98, INFO3 = 100, INFO4 = 102;
constexpr std::size_t COMMENT_LINES = 104, FLAGS = 105;
constexpr std::size_t FONT = 106, FONT_SIZE = 22;

constexpr std::string_view RECORD_MARK = "SAUCE00";
constexpr std::string_view COMMENT_MARK = "COMNT";

bool starts_with(std::span<const unsigned char> bytes, std::string_view mark) {
  if (bytes.size() < mark.size()) return false;
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (bytes[i] != static_cast<unsigned char>(mark[i])) return false;
  }
  return true;
}

// A text field: its bytes, without the blanks and NULs that pad it.
std::string text_field(std::span<const unsigned char> record, std::size_t offset,
                       std::size_t size) {
  std::size_t end = size;
  while (end > 0 && (record[offset + end - 1] == ' ' || record[offset + end - 1] == '\0')) --end;
  return std::string(reinterpret_cast<const char*>(record.data() + offset), end);
}

std::uint16_t number16(std::span<const unsigned char> record, std::size_t offset) {
  return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

std::uint32_t number32(std::span<const unsigned char> record, std::size_t offset) {
  return static_cast<std::uint32_t>(record[offset]) |
         (static_cast<std::uint32_t>(record[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(record[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(record[offset + 3]) << 24);
}

Sauce record_fields(std::span<const unsigned char> record) {
  Sauce sauce;
  sauce.title = text_field(record, TITLE, TITLE_SIZE);
  sauce.author = text_field(record, AUTHOR, AUTHOR_SIZE);
  sauce.group = text_field(record, GROUP, GROUP_SIZE);
  sauce.date = text_field(record, DATE, DATE_SIZE);
  sauce.file_size = number32(record, FILE_SIZE);
  sauce.data_type = record[DATA_TYPE];
  sauce.file_type = record[FILE_TYPE];
  sauce.width = number16(record, INFO1);
  sauce.info2 = number16(record, INFO2);
  sauce.info3 = number16(record, INFO3);
  sauce.info4 = number16(record, INFO4);
  sauce.comment_lines = record[COMMENT_LINES];
  sauce.flags = record[FLAGS];
  sauce.font = text_field(record, FONT, FONT_SIZE);
  return sauce;
}

}  // namespace

ScreenText split_sauce(std::span<const unsigned char> file) {
  ScreenText screen{file, std::nullopt, ""};
  if (file.size() < SAUCE_RECORD_SIZE) return screen;
  const auto record = file.subspan(file.size() - SAUCE_RECORD_SIZE);
  if (!starts_with(record, RECORD_MARK)) return screen;
  Sauce sauce = record_fields(record);
  std::size_t block = SAUCE_RECORD_SIZE;
  if (sauce.comment_lines > 0) {
    const std::size_t comments =
        SAUCE_COMMENT_MARK_SIZE + SAUCE_COMMENT_LINE_SIZE * sauce.comment_lines;
    if (comments > file.size() - SAUCE_RECORD_SIZE) {
      screen.note = "its comment block does not fit the file";
      return screen;
    }
    if (!starts_with(file.subspan(file.size() - SAUCE_RECORD_SIZE - comments), COMMENT_MARK)) {
      screen.note = "its comment block does not begin with COMNT";
      return screen;
    }
    const auto lines =
        file.subspan(file.size() - SAUCE_RECORD_SIZE - comments + SAUCE_COMMENT_MARK_SIZE);
    for (std::size_t line = 0; line < sauce.comment_lines; ++line) {
      sauce.comments.push_back(
          text_field(lines, line * SAUCE_COMMENT_LINE_SIZE, SAUCE_COMMENT_LINE_SIZE));
    }
    block += comments;
  }
  const std::size_t text_size = file.size() - block;
  // Drawing programs count the file before the record, or leave the size 0 for unknown; one that
  // says the text is longer than what stands before the record says something false.
  if (sauce.file_size > text_size) {
    screen.note = "its file size is more than the file holds before it";
    return screen;
  }
  screen.text = file.first(text_size);
  screen.sauce = std::move(sauce);
  return screen;
}

}  // namespace tarn::display
