// The settings and diff modes of the built chart run on parameter files in a fresh folder, and the
// JSON they write checked against the published schemas with Debian's python3-jsonschema.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"

namespace tarn::test {

using Environment = std::vector<std::pair<std::string, std::string>>;

/// The locales that the tests name: one whose character set is UTF-8, and the C locale.
inline const Environment utf8_locale = {{"LC_ALL", "C.UTF-8"}};
inline const Environment c_locale = {{"LC_ALL", "C"}};

/// Why a test of the C locale is skipped for the Windows programs.
inline constexpr char windows_locale_is_utf8[] =
    "Wine gives every Windows program a UTF-8 locale, in which it reads the command line";

/// Runs `TarnChart --settings` with the options on `parameter_file`, written as Bbs.Prm into a
/// fresh folder (base name Bbs), in a UTF-8 locale unless `env` says otherwise.
RunResult settings_of(const std::string& parameter_file,
                      const std::vector<std::string>& options = {},
                      const Environment& env = utf8_locale);

/// Runs `TarnChart --diff` with the options on two parameter files, written as Old.Prm and New.Prm
/// into a fresh folder.
RunResult diff_of(const std::string& old_file, const std::string& new_file,
                  const std::vector<std::string>& options = {},
                  const Environment& env = utf8_locale);

/// The line of a listing that shows the key, without its line end; empty when there is none.
std::string line_of_key(const std::string& listing, const std::string& key);

/// Validates each document against the schema doc/NAME.schema.json (with one run of python3 for
/// all): an empty text for each valid document, else what the validator says.
std::vector<std::string> schema_violations(const std::string& name,
                                           const std::vector<std::string>& documents);

}  // namespace tarn::test
