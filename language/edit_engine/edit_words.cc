// The edit's words and the DOS and UTF-8 forms of its texts.
#include "language/edit_engine/edit_words.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "common/text_bytes.h"
#include "language/report_text.h"
#include "language/statements/mail_statements.h"
#include "platform/code_page.h"

namespace tarn::edit_engine {

const Setting& setting_at_row(std::size_t row) { return settings_catalogue()[row]; }

FindingKey key_of(const Finding& finding) { return {finding.kind, finding.fault, finding.message}; }

std::string escaped_byte(std::uint32_t value) { return formatted("\\x%02X", value); }

bool starts_an_escape(const std::uint8_t* at, const std::uint8_t* end) {
  return *at == '\\' && at + 1 < end && at[1] == 'x';
}

std::string echoed_utf8(std::string_view given) {
  std::string text;
  const auto* at = reinterpret_cast<const std::uint8_t*>(given.data());
  const auto* end = at + given.size();
  while (at < end) {
    const Utf8Character character = utf8_character(at, end);
    if (character.state != Utf8::whole || character.length == 0) {
      text += escaped_byte(*at++);
      continue;
    }
    const char32_t code = character.character;
    if (code < 32 || (code >= 127 && code <= 0x9F) || starts_an_escape(at, end)) {
      text += escaped_byte(static_cast<std::uint32_t>(code));
    } else {
      text.append(reinterpret_cast<const char*>(at), character.length);
    }
    at += character.length;
  }
  return text;
}

DosText dos_from_utf8(std::string_view text) {
  DosText result;
  std::string out;
  const auto* at = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* const end = at + text.size();
  while (at < end) {
    const Utf8Character character = utf8_character(at, end);
    if (character.state != Utf8::whole) return result;
    const auto byte = platform::dos_byte(character.character);
    if (!byte) {
      result.missing.assign(reinterpret_cast<const char*>(at), character.length);
      return result;
    }
    out += static_cast<char>(*byte);
    at += character.length;
  }
  result.bytes = std::move(out);
  return result;
}

std::size_t characters_in(std::string_view bytes, bool utf8) {
  std::size_t count = 0;
  for (const char byte : bytes) {
    if (byte == '\r') continue;
    if (utf8 && (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80) continue;
    ++count;
  }
  return count;
}

std::size_t offset_of_character(std::string_view text, std::size_t index, bool utf8) {
  if (!utf8) return std::min(index, text.size());
  std::size_t offset = 0;
  for (std::size_t seen = 0; offset < text.size(); ++offset) {
    if ((static_cast<std::uint8_t>(text[offset]) & 0xC0) == 0x80) continue;
    if (seen++ == index) return offset;
  }
  return offset;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t count_of(std::string_view text, char c) {
  constexpr std::size_t block = 255;
  std::size_t count = 0;
  std::size_t at = 0;
  for (; at + block <= text.size(); at += block) {
    std::uint8_t in_block = 0;
    for (std::size_t k = 0; k < block; ++k) in_block += text[at + k] == c ? 1 : 0;
    count += in_block;
  }
  return count + static_cast<std::size_t>(std::count(text.begin() + at, text.end(), c));
}

std::string listed(const std::vector<std::string>& words, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? last : ", ";
    text += words[i];
  }
  return text;
}

std::uint16_t field_of(const Setting& setting, std::span<const std::uint8_t> file) {
  if (setting.field.width == 0 || file.size() < HEAD_SIZE) return 0;
  std::uint16_t bits = file[setting.field.offset];
  if (setting.field.width == 2)
    bits |= static_cast<std::uint16_t>(file[setting.field.offset + 1] << 8);
  return bits;
}

std::string value_of(const Setting& setting, std::span<const std::uint8_t> file) {
  std::string value;
  if (file.size() < HEAD_SIZE) return value;
  for (std::size_t b = 0; b < setting.field.width; ++b) {
    value += static_cast<char>(file[setting.field.offset + b]);
  }
  if (const auto slot = slot_of(setting)) {
    const std::size_t at = slot_offset(*slot);
    const std::size_t offset = file[at] | static_cast<std::size_t>(file[at + 1]) << 8;
    value += offset != 0 ? '\1' : '\0';
    for (std::size_t i = HEAD_SIZE + offset; offset != 0 && i < file.size() && file[i] != 0; ++i) {
      value += static_cast<char>(file[i]);
    }
  }
  return value;
}

std::vector<AttributeWord> attribute_words() {
  std::vector<AttributeWord> words;
  for (const auto& row : leading_attribute_words.rows) {
    words.push_back({row.full_word, row.full_word, row.action, &row});
  }
  for (const auto& row : file_attribute_words.rows) {
    const std::string full =
        std::string(file_attribute_word.rows[0].full_word) + " " + row.full_word;
    words.push_back({std::string(file_attribute_word.rows[0].full_word) + "_" + row.full_word, full,
                     row.action, &row});
  }
  for (const auto& row : trailing_attribute_words.rows) {
    words.push_back({row.full_word, row.full_word, row.action, &row});
  }
  return words;
}

std::string bit_words(std::uint16_t bits, const std::vector<AttributeWord>& words) {
  std::vector<std::string> set;
  for (const AttributeWord& word : words) {
    if ((bits & word.bit) != 0) set.push_back(word.words);
    bits = static_cast<std::uint16_t>(bits & ~word.bit);
  }
  if (bits != 0) set.push_back(formatted("0x%04X", bits));
  return set.empty() ? "none" : listed(set, ", ");
}

std::uint16_t bit_of_word(std::string_view word, const std::vector<AttributeWord>& words) {
  const std::string lower = ascii_lowered(word);
  for (const AttributeWord& attribute : words) {
    if (keyword_matches(lower.c_str(), attribute.row->prefix, attribute.row->match_length)) {
      return attribute.bit;
    }
  }
  return 0;
}

std::vector<std::size_t> settings_of(const StatementRecord& record) {
  std::vector<std::size_t> settings;
  for (std::size_t i = 0; i < record.set_count; ++i) settings.push_back(record.set[i].setting);
  return settings;
}

}  // namespace tarn::edit_engine
