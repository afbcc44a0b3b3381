// A setting's value, read from its field of the head and its text of the pool, in words and as
// JSON, by the kind of the catalogue's row.
#include "settings/setting_value.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "common/setting_values.h"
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

// The text of the setting's slot; nothing when it is damaged.
std::optional<std::string_view> text_of(const Setting& setting, const ParameterFile& file) {
  const StringSlot slot = *slot_of(setting);
  if (slot_is_damaged(file, slot)) return std::nullopt;
  return std::string_view(slot_text(file, slot));
}

std::string text_form(const Setting& setting, const ParameterFile& file) {
  const auto text = text_of(setting, file);
  return text ? quoted(*text) : std::string(DAMAGED_TEXT);
}

Json text_json(const Setting& setting, const ParameterFile& file) {
  const auto text = text_of(setting, file);
  return text ? Json(platform::dos_text_in_utf8(*text)) : Json(nullptr);
}

// The table that words the codes of a kind, with the words of the codes outside it.
std::span<const CodeWord> words_of_kind(SettingKind kind) {
  switch (kind) {
    case SettingKind::port:
      return port_value_words;
    case SettingKind::busy_mode:
      return busy_value_words;
    case SettingKind::kill_mode:
      return kill_value_words;
    case SettingKind::method:
      return method_value_words;
    default:
      return date_style_value_words;
  }
}

// The control file's word of a coded value; nothing for a code that has none.
std::optional<std::string> code_word(SettingKind kind, int code) {
  if (kind == SettingKind::date_style && code == 0) return AUTOMATIC_DATE_WORD;
  if (kind == SettingKind::date_style && code < 0) return NO_DATE_WORD;
  if (kind == SettingKind::method && code == 0) return NO_METHOD_WORD;
  if (const char* word = word_of_code(words_of_kind(kind), code)) return word;
  return std::nullopt;
}

std::string code_text(SettingKind kind, int code) {
  return code_word(kind, code).value_or(unknown_code_text(code));
}

Json code_json(SettingKind kind, int code) {
  const auto word = code_word(kind, code);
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

std::string method_text(const Setting& setting, const ParameterFile& file) {
  const int code = setting_field_value(setting, file);
  return code_text(setting.kind, code) + " " + text_form(setting, file);
}

Json method_json(const Setting& setting, const ParameterFile& file) {
  const int code = setting_field_value(setting, file);
  const auto word = code != 0 ? code_word(setting.kind, code) : std::nullopt;
  Json value;
  value["method"] = word ? Json(*word) : Json(nullptr);
  value["code"] = code;
  value["command"] = text_json(setting, file);
  return value;
}

}  // namespace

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

std::string setting_value_text(const Setting& setting, const ParameterFile& file) {
  switch (setting.kind) {
    case SettingKind::flag:
      return setting_field_value(setting, file) != 0 ? "on" : "off";
    case SettingKind::level:
      return level_text(setting_field_value(setting, file));
    case SettingKind::port:
    case SettingKind::busy_mode:
    case SettingKind::date_style:
    case SettingKind::kill_mode:
      return code_text(setting.kind, setting_field_value(setting, file));
    case SettingKind::attribute_bits:
      return attribute_text(setting_field_value(setting, file));
    case SettingKind::method:
      return method_text(setting, file);
    case SettingKind::text:
    case SettingKind::file_name:
      return text_form(setting, file);
    case SettingKind::number:
    case SettingKind::rate:
    case SettingKind::class_limit:
    case SettingKind::read_only:
      break;
  }
  return std::to_string(setting_field_value(setting, file));
}

Json setting_value_json(const Setting& setting, const ParameterFile& file) {
  switch (setting.kind) {
    case SettingKind::flag:
      return setting_field_value(setting, file) != 0;
    case SettingKind::level:
      return level_json(setting_field_value(setting, file));
    case SettingKind::port:
    case SettingKind::busy_mode:
    case SettingKind::date_style:
    case SettingKind::kill_mode:
      return code_json(setting.kind, setting_field_value(setting, file));
    case SettingKind::attribute_bits:
      return attribute_words(setting_field_value(setting, file));
    case SettingKind::method:
      return method_json(setting, file);
    case SettingKind::text:
    case SettingKind::file_name:
      return text_json(setting, file);
    case SettingKind::number:
    case SettingKind::rate:
    case SettingKind::class_limit:
    case SettingKind::read_only:
      break;
  }
  return setting_field_value(setting, file);
}

}  // namespace tarn
