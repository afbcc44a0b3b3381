// The settings' values read from a parameter file's head and pool, shown in the setup's words.
#include "setup/values.h"

#include <algorithm>

#include "common/privilege.h"
#include "setup/choices.h"

namespace tarn::setup {
namespace {

// The number of a head field, little-endian, as wide and as signed as the catalogue says.
std::int32_t field_number(const ParameterFile& file, const HeadField& field) {
  if (field.width == 0) return 0;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < field.width; ++i) {
    value |= static_cast<std::uint32_t>(file.head_image[field.offset + i]) << (8 * i);
  }
  if (field.is_signed && field.width == 2) return static_cast<std::int16_t>(value);
  return static_cast<std::int32_t>(value);
}

std::string choice_shown(const Setting& setting, std::int32_t number) {
  for (const Choice& choice : choices_of(setting)) {
    if (choice.code == number) return choice.shown;
  }
  if (setting.kind == SettingKind::level) {
    return privilege_name(static_cast<std::int16_t>(number), UnnamedLevel::plain);
  }
  return unknown_code_text(number);
}

// A method by its statement word, as the control file writes it.
std::string method_word(const Setting& setting, std::int32_t number) {
  if (number == 0) return "not set";
  for (const Choice& choice : choices_of(setting)) {
    if (choice.code == number) return choice.words;
  }
  return unknown_code_text(number);
}

}  // namespace

std::string shown_value(const Setting& setting, std::int32_t number, const std::string& text) {
  switch (setting.kind) {
    case SettingKind::flag:
      return number != 0 ? "on" : "off";
    case SettingKind::port:
    case SettingKind::busy_mode:
    case SettingKind::level:
    case SettingKind::date_style:
    case SettingKind::kill_mode:
      return choice_shown(setting, number);
    case SettingKind::method:
      return method_word(setting, number) + (text.empty() ? "" : " " + text);
    case SettingKind::attribute_bits:
      return shown_bits(static_cast<std::uint16_t>(number));
    case SettingKind::text:
    case SettingKind::file_name:
      return text;
    case SettingKind::number:
    case SettingKind::rate:
    case SettingKind::class_limit:
    case SettingKind::read_only:
      return std::to_string(number);
  }
  return std::to_string(number);
}

std::string shown_default(const Setting& setting) {
  return shown_value(setting, setting.default_value, "");
}

std::vector<SettingValue> default_values() {
  std::vector<SettingValue> values;
  for (const Setting& setting : settings_catalogue()) {
    const std::string shown = shown_default(setting);
    values.push_back({&setting, shown, shown, false, "", setting.default_value, ""});
  }
  return values;
}

std::vector<SettingValue> setting_values(const ParameterFile& file) {
  std::vector<SettingValue> values;
  for (const Setting& setting : settings_catalogue()) {
    SettingValue value;
    value.setting = &setting;
    value.number = field_number(file, setting.field);
    if (const std::optional<StringSlot> slot = slot_of(setting)) {
      value.text = slot_text(file, *slot);
    }
    value.value = shown_value(setting, value.number, value.text);
    value.default_value = shown_default(setting);
    value.changed = value.number != setting.default_value || !value.text.empty();
    values.push_back(std::move(value));
  }
  return values;
}

}  // namespace tarn::setup
