// The settings' values read from a parameter file, shown in the words of every report (those of
// TarnChart --settings).
#include "setup/values.h"

#include "common/setting_value.h"

namespace tarn::setup {

std::string shown_value(const Setting& setting, std::int32_t number, const std::string& text) {
  return setting_value_words(setting, {number, text, false});
}

std::string shown_default(const Setting& setting) {
  return setting_value_words(setting, default_setting_value(setting));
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
    const tarn::SettingValue stored = read_setting_value(setting, file);
    SettingValue value;
    value.setting = &setting;
    value.number = stored.number;
    value.text = stored.damaged ? std::string(DAMAGED_TEXT) : stored.text;
    value.value = setting_value_words(setting, stored);
    value.default_value = shown_default(setting);
    value.changed = !is_default_setting_value(setting, stored);
    values.push_back(std::move(value));
  }
  return values;
}

}  // namespace tarn::setup
