// A setting's value, read from its field of the head and its text of the pool, in words and as
// JSON, by the kind of the catalogue's row.
#include "common/setting_value.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "common/code_words.h"
#include "common/privilege.h"
#include "platform/code_page.h"

namespace tarn {
namespace {

// A text in double quotes, every byte kept but the control characters that no compile stores,
// which would break the line: those as "^" and the character 64 above it, DEL as "^?".
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      out += '^';
      out += static_cast<char>(byte == 127 ? '?' : byte + 64);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string text_form(const SettingValue& value) {
  return value.damaged ? std::string(DAMAGED_TEXT) : quoted(std::string_view(value.text));
}

Json text_json(const SettingValue& value) {
  return value.damaged ? Json(nullptr) : Json(platform::dos_text_in_utf8(value.text));
}

// The control file's word of a coded value; nothing for a code that has none.
std::optional<std::string> code_word(const Setting& setting, int code) {
  const SettingKind kind = setting.kind;
  if (kind == SettingKind::date_style && code == 0) return AUTOMATIC_DATE_WORD;
  if (kind == SettingKind::date_style && code < 0) return NO_DATE_WORD;
  if (kind == SettingKind::method && code == 0) return NO_METHOD_WORD;
  if (const char* word = word_of_code(setting.value_words, code)) return word;
  return std::nullopt;
}

std::string code_text(const Setting& setting, int code) {
  return code_word(setting, code).value_or(unknown_code_text(code));
}

Json code_json(const Setting& setting, int code) {
  const auto word = code_word(setting, code);
  Json value;
  value["word"] = word ? Json(*word) : Json(nullptr);
  value["code"] = code;
  return value;
}

// The words of the set bits: those of the table in its order, then any other bit as
// "<unknown-N>" with its value, from the lowest.
std::vector<std::string> attribute_words(int bits) {
  std::vector<std::string> words;
  int known = 0;
  for (const AttributeWord& attribute : attribute_value_words) {
    known |= attribute.bit;
    if ((bits & attribute.bit) != 0) words.emplace_back(attribute.words);
  }
  for (int bit = 1; bit <= 0x8000; bit <<= 1) {
    if ((bits & bit) != 0 && (known & bit) == 0) words.push_back(unknown_code_text(bit));
  }
  return words;
}

std::string attribute_text(int bits) {
  const std::vector<std::string> words = attribute_words(bits);
  if (words.empty()) return "none";
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

std::string level_text(int level) {
  return level_word(static_cast<std::int16_t>(level)).value_or(std::to_string(level));
}

Json level_json(int level) {
  const auto word = level_word(static_cast<std::int16_t>(level));
  Json value;
  value["number"] = level;
  value["name"] = word ? Json(*word) : Json(nullptr);
  return value;
}

std::string method_text(const Setting& setting, const SettingValue& value) {
  return code_text(setting, value.number) + " " + text_form(value);
}

Json method_json(const Setting& setting, const SettingValue& value) {
  const auto word = value.number != 0 ? code_word(setting, value.number) : std::nullopt;
  Json json;
  json["method"] = word ? Json(*word) : Json(nullptr);
  json["code"] = value.number;
  json["command"] = text_json(value);
  return json;
}

// A decimal number, all of the word.
std::optional<std::int32_t> decimal(std::string_view word) {
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
  if (error != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
  return number;
}

// The code of a coded kind's word, searched through every code that has words.
std::optional<std::int32_t> code_of_word(const Setting& setting, std::string_view word) {
  for (int code = -1; code <= 16; ++code) {
    if (const auto known = code_word(setting, code); known && *known == word) return code;
  }
  return std::nullopt;
}

std::optional<std::int32_t> level_of_word(std::string_view word) {
  for (const PrivilegeEntry& entry : privilege_table) {
    if (level_word(entry.level) == word) return entry.level;
  }
  return decimal(word);
}

}  // namespace

std::int32_t field_number(const HeadField& field, std::uint16_t bits) {
  if (field.width == 0) return 0;
  if (field.width == 1) {
    const auto low = static_cast<std::uint8_t>(bits & 0xFF);
    return field.is_signed ? static_cast<std::int8_t>(low) : low;
  }
  return field.is_signed ? static_cast<std::int16_t>(bits) : bits;
}

SettingValue read_setting_value(const Setting& setting, const ParameterFile& file) {
  SettingValue value;
  if (setting.field.width > 0) value.number = setting_field_value(setting, file);
  if (const auto slot = slot_of(setting)) {
    value.damaged = slot_is_damaged(file, *slot);
    if (!value.damaged) value.text = slot_text(file, *slot);
  }
  return value;
}

SettingValue default_setting_value(const Setting& setting) {
  return {setting.field.width > 0 ? setting.default_value : 0, "", false};
}

bool same_setting_value(const Setting& setting, const SettingValue& a, const SettingValue& b) {
  return setting_value_json(setting, a) == setting_value_json(setting, b);
}

bool is_default_setting_value(const Setting& setting, const SettingValue& value) {
  return same_setting_value(setting, value, default_setting_value(setting));
}

std::optional<std::int32_t> number_of_value_word(const Setting& setting, std::string_view word) {
  switch (setting.kind) {
    case SettingKind::flag:
      if (word == "on") return 1;
      if (word == "off") return 0;
      return std::nullopt;
    case SettingKind::level:
      return level_of_word(word);
    case SettingKind::port:
    case SettingKind::busy_mode:
    case SettingKind::date_style:
    case SettingKind::kill_mode:
    case SettingKind::method:
      return code_of_word(setting, word);
    case SettingKind::attribute_bits: {
      if (word == "none") return 0;
      for (const AttributeWord& attribute : attribute_value_words) {
        if (word == attribute.words) return attribute.bit;
      }
      return std::nullopt;
    }
    case SettingKind::text:
    case SettingKind::file_name:
      return std::nullopt;
    case SettingKind::number:
    case SettingKind::rate:
    case SettingKind::class_limit:
    case SettingKind::read_only:
      break;
  }
  return decimal(word);
}

int setting_field_value(const Setting& setting, const ParameterFile& file) {
  const HeadField& field = setting.field;
  const std::uint8_t low = file.head_image[field.offset];
  if (field.width == 1) return field.is_signed ? static_cast<std::int8_t>(low) : low;
  const auto word = static_cast<std::uint16_t>(low | file.head_image[field.offset + 1] << 8);
  return field.is_signed ? static_cast<std::int16_t>(word) : word;
}

bool setting_is_damaged(const Setting& setting, const ParameterFile& file) {
  const auto slot = slot_of(setting);
  return slot && slot_is_damaged(file, *slot);
}

std::string setting_value_words(const Setting& setting, const SettingValue& value) {
  switch (setting.kind) {
    case SettingKind::flag:
      return value.number != 0 ? "on" : "off";
    case SettingKind::level:
      return level_text(value.number);
    case SettingKind::port:
    case SettingKind::busy_mode:
    case SettingKind::date_style:
    case SettingKind::kill_mode:
      return code_text(setting, value.number);
    case SettingKind::attribute_bits:
      return attribute_text(value.number);
    case SettingKind::method:
      return method_text(setting, value);
    case SettingKind::text:
    case SettingKind::file_name:
      return text_form(value);
    case SettingKind::number:
    case SettingKind::rate:
    case SettingKind::class_limit:
    case SettingKind::read_only:
      break;
  }
  return std::to_string(value.number);
}

Json setting_value_json(const Setting& setting, const SettingValue& value) {
  switch (setting.kind) {
    case SettingKind::flag:
      return value.number != 0;
    case SettingKind::level:
      return level_json(value.number);
    case SettingKind::port:
    case SettingKind::busy_mode:
    case SettingKind::date_style:
    case SettingKind::kill_mode:
      return code_json(setting, value.number);
    case SettingKind::attribute_bits:
      return attribute_words(value.number);
    case SettingKind::method:
      return method_json(setting, value);
    case SettingKind::text:
    case SettingKind::file_name:
      return text_json(value);
    case SettingKind::number:
    case SettingKind::rate:
    case SettingKind::class_limit:
    case SettingKind::read_only:
      break;
  }
  return value.number;
}

std::string setting_value_sentence(const Setting& setting, const SettingValue& value) {
  std::string sentence = "stores " + setting_value_words(setting, value);
  if (setting.kind != SettingKind::class_limit) return sentence;
  // The class as define writes it: "Normal" of "classes.normal.time".
  std::string_view key = setting.key;
  if (key.ends_with(".time") || key.ends_with(".cume")) sentence += " minutes";
  key.remove_prefix(std::string_view("classes.").size());
  std::string name(key.substr(0, key.find('.')));
  if (!name.empty()) name[0] = static_cast<char>(name[0] - 32);
  return sentence + ", for the class " + name;
}

std::string setting_value_text(const Setting& setting, const ParameterFile& file) {
  return setting_value_words(setting, read_setting_value(setting, file));
}

Json setting_value_json(const Setting& setting, const ParameterFile& file) {
  return setting_value_json(setting, read_setting_value(setting, file));
}

}  // namespace tarn
