// The one value API beside the catalogue: a setting's value read from a parameter file or a
// record, compared, put into the control language's words, into JSON and into the hover's
// sentence, and a value word read back. Every room that shows, compares or edits a value uses it.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/parameter_file.h"
#include "common/settings.h"

namespace tarn {

/// JSON whose objects keep their keys in the order in which they were put in.
using Json = nlohmann::ordered_json;

/// A setting's value as stored: the number of its field and the text of its slot.
struct SettingValue {
  std::int32_t number = 0;  // the field's number, signed where the field is; 0 when it has none
  std::string text;         // the slot's text in DOS bytes; "" when not set or it has no slot
  bool damaged = false;     // the slot points at or past the end of the pool
  bool operator==(const SettingValue&) const = default;
};

/// The number that a field's bits hold, as wide and as signed as the field is.
std::int32_t field_number(const HeadField& field, std::uint16_t bits);

/// The setting's value as a parameter file holds it.
SettingValue read_setting_value(const Setting& setting, const ParameterFile& file);

/// The value with which a compilation starts: the row's default, and no text.
SettingValue default_setting_value(const Setting& setting);

/// Whether two values are the same as the host reads them (a flag of 1 and one of 2 are alike).
bool same_setting_value(const Setting& setting, const SettingValue& a, const SettingValue& b);

/// Whether a value is the one a compilation starts with.
bool is_default_setting_value(const Setting& setting, const SettingValue& value);

/// The value in the control language's words, its texts in their DOS bytes (the caller writes
/// them in its stream's character set): `on`, `2400`, `normal`, `run "DOOR.EXE"`, `dd mmm yy`,
/// `priv, file attach`, `"C:\BOARD\"`, `<damaged>`.
std::string setting_value_words(const Setting& setting, const SettingValue& value);

/// The value as JSON, its texts decoded from code page 437: true, 2400,
/// {"number": 2, "name": "normal"}, {"method": "run", "code": 3, "command": "DOOR.EXE"},
/// {"word": "ask", "code": 1}, ["priv"], "C:\\BOARD\\", and null for a damaged text.
Json setting_value_json(const Setting& setting, const SettingValue& value);

/// The value in the hover's sentence of what a line gives the host, its texts in their DOS bytes:
/// `stores 19`, `stores 60 minutes, for the class Normal`, `stores "MORGAN"`.
std::string setting_value_sentence(const Setting& setting, const SettingValue& value);

/// The number that a value's word stands for: "on", "com2", "ask", "dd mmm yy", a level's name, a
/// method's word, a number; nothing for a word that the kind does not have.
std::optional<std::int32_t> number_of_value_word(const Setting& setting, std::string_view word);

/// The setting's value as a line shows it (`setting_value_words` of what the file holds).
std::string setting_value_text(const Setting& setting, const ParameterFile& file);

/// The setting's value as JSON (`setting_value_json` of what the file holds).
Json setting_value_json(const Setting& setting, const ParameterFile& file);

/// Whether the setting's text lies at or past the end of the pool, so that it cannot be shown.
bool setting_is_damaged(const Setting& setting, const ParameterFile& file);

/// The number that the setting's field of the head holds, signed where the field is.
int setting_field_value(const Setting& setting, const ParameterFile& file);

}  // namespace tarn
