// Display files for the tests of the screen modes: a SAUCE record built field by field, as
// drawing programs append it to a screen.
#pragma once

#include <cstdint>
#include <string>

namespace tarn::test {

/// The fields of a SAUCE record that the tests set.
struct SauceFields {
  std::string title;
  std::string author;
  std::uint32_t file_size = 0;
  std::uint16_t width = 80;
  std::uint8_t comment_lines = 0;
  std::uint8_t flags = 0;
};

/// The 128 bytes of a SAUCE record: "SAUCE00", title 35, author 20, group 20, date 8, file size
/// 4, data type 1 (character), file type 1 (ANSI), the width and three more numbers of 2 bytes,
/// the comment lines, the flags, and 22 bytes of font name; numbers little-endian.
inline std::string sauce_record(const SauceFields& fields) {
  auto padded = [](std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  };
  auto little = [](std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  std::string record = "SAUCE00";
  record += padded(fields.title, 35) + padded(fields.author, 20) + padded("", 20) + "20270105";
  record += little(fields.file_size, 4);
  record += '\x01';
  record += '\x01';
  record += little(fields.width, 2) + little(25, 2) + little(0, 2) + little(0, 2);
  record += static_cast<char>(fields.comment_lines);
  record += static_cast<char>(fields.flags);
  record += std::string(22, '\0');
  return record;
}

/// A screen's text with a Ctrl-Z and its SAUCE record after it, the record's file size that of
/// the text.
inline std::string with_sauce(const std::string& text, SauceFields fields) {
  fields.file_size = static_cast<std::uint32_t>(text.size());
  return text + "\x1A" + sauce_record(fields);
}

}  // namespace tarn::test
