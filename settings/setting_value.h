// The value of a setting as tools show it: a line of text in the control language's words, and
// JSON. Every mode that shows, compares or plans settings takes its values from here.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "common/parameter_file.h"
#include "common/settings.h"

namespace tarn {

/// JSON whose objects keep their keys in the order in which they were put in.
using Json = nlohmann::ordered_json;

/// The setting's value as a line shows it, its texts in their DOS bytes (the caller writes them in
/// its stream's character set): `on`, `2400`, `normal`, `run "DOOR.EXE"`, `dd mmm yy`,
/// `priv, file attach`, `"C:\BOARD\"`, `<damaged>`.
std::string setting_value_text(const Setting& setting, const ParameterFile& file);

/// The setting's value as JSON, its texts decoded from code page 437: true, 2400,
/// {"number": 2, "name": "normal"}, {"method": "run", "code": 3, "command": "DOOR.EXE"},
/// {"word": "ask", "code": 1}, ["priv"], "C:\\BOARD\\", and null for a damaged text.
Json setting_value_json(const Setting& setting, const ParameterFile& file);

/// Whether the setting's text lies at or past the end of the pool, so that it cannot be shown.
bool setting_is_damaged(const Setting& setting, const ParameterFile& file);

/// The number that the setting's field of the head holds, signed where the field is.
int setting_field_value(const Setting& setting, const ParameterFile& file);

}  // namespace tarn
