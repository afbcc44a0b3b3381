// The settings as the setup shows them: each setting's value as the host will get it, its
// default, whether it differs, the check's warning about its line; and the edits that a save
// hands on, as statement lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/parameter_file.h"
#include "common/settings.h"

namespace tarn::setup {

/// One setting with its value.
struct SettingValue {
  const Setting* setting = nullptr;
  std::string value;          // as the setup shows it; a text in the DOS bytes it is stored as
  std::string default_value;  // the same for the default
  bool changed = false;       // the value differs from the default
  std::string warning;  // the check's warning about the line that sets it, in UTF-8; "" for none
  std::int32_t number = 0;  // the stored number (the method's code for a method)
  std::string text;         // the stored text (the command of a method), DOS bytes
};

/// A setting's new value: the statement lines that give it (the attribute bits take one line a
/// bit); none to take its line or lines out of the control file, which gives it its default.
struct Edit {
  const Setting* setting = nullptr;
  std::vector<std::string> statements;
  std::string shown;  // the new value as the setup shows it
  std::int32_t number = 0;
  std::string text;
  bool operator==(const Edit&) const = default;
};

/// The value of every setting of the catalogue, in catalogue order, as a parameter file holds
/// them; the defaults are those with which a compilation starts.
std::vector<SettingValue> setting_values(const ParameterFile& file);

/// The value of every setting before any statement: the defaults.
std::vector<SettingValue> default_values();

/// A setting's stored number and text shown as the setup shows them.
std::string shown_value(const Setting& setting, std::int32_t number, const std::string& text);

/// The default of a setting as the setup shows it.
std::string shown_default(const Setting& setting);

}  // namespace tarn::setup
