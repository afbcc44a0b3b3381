// The settings mode: the parameter file loaded read only, its settings in the catalogue's order
// (only those that differ from the defaults with --changed), as lines in the stream's character
// set or as one JSON object, and nothing else on standard output.
#include "list/list_mode.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "common/settings.h"
#include "platform/output.h"
#include "settings/differences.h"
#include "settings/mode_arguments.h"
#include "settings/mode_support.h"
#include "settings/setting_value.h"

namespace tarn {
namespace {

constexpr std::array<const char*, 2> listing_options{"--changed", "--json"};

constexpr char listing_help[] =
    "Usage: TarnChart --settings [--changed] [--json] BASE\n"
    "Prints every setting of the parameter file BASE.Prm, one line each as\n"
    "KEY = VALUE, in the control language's words, and nothing else.\n"
    "\n"
    "  --changed   only the settings that differ from the defaults\n"
    "  --json      one JSON object instead (format tarn-settings, version 1)\n"
    "\n"
    "Ends with status 0, or 1 when the file cannot be read. The keys and values are\n"
    "described in the manual page TarnChart(1) and in the reference.\n";

constexpr ModeGrammar listing_grammar{
    "TarnChart",
    "--settings",
    "TarnChart --settings [--changed] [--json] BASE",
    listing_help,
    listing_options,
    1,
    1,
};

// The settings that the listing shows: all, or those that differ from the defaults.
std::vector<const Setting*> listed_settings(const ParameterFile& file, bool changed_only) {
  if (changed_only) return differing_settings(default_parameter_file(), file);
  std::vector<const Setting*> all;
  for (const Setting& setting : settings_catalogue()) all.push_back(&setting);
  return all;
}

std::string listing_text(const ParameterFile& file, const std::vector<const Setting*>& settings) {
  const platform::CharacterSet set = platform::stream_character_set(platform::Stream::output);
  std::string text;
  for (const Setting* setting : settings) {
    text += setting->key;
    text += " = ";
    text += platform::dos_text_in(set, setting_value_text(*setting, file));
    text += '\n';
  }
  return text;
}

std::string listing_json(const std::string& file_name, const ParameterFile& file,
                         const std::vector<const Setting*>& settings, bool changed_only) {
  Json document;
  document["format"] = "tarn-settings";
  document["format_version"] = 1;
  document["file"] = host_path_for_json(file_name);
  document["parameter_file_version"] = file.head_image[0];
  document["changed_only"] = changed_only;
  Json values = Json::object();
  Json damaged = Json::array();
  for (const Setting* setting : settings) {
    values[setting->key] = setting_value_json(*setting, file);
    if (setting_is_damaged(*setting, file)) damaged.push_back(setting->key);
  }
  document["settings"] = std::move(values);
  document["damaged"] = std::move(damaged);
  return json_document(document);
}

}  // namespace

int run_settings_listing(std::span<char* const> arguments) {
  const auto read = read_mode_arguments(listing_grammar, arguments);
  if (const auto* reason = std::get_if<std::string>(&read)) {
    report_usage_error(listing_grammar, *reason);
    return 1;
  }
  const ModeArguments& given = std::get<ModeArguments>(read);
  if (given.help) return answer_mode_help(listing_grammar, 1);
  const std::string file_name = parameter_file_name(given.names[0]);
  ParameterFile file;
  if (!load_for_mode(file_name, file)) return 1;
  note_reserved_bytes(file_name, file);
  const bool changed_only = has_option(given, "--changed");
  const std::vector<const Setting*> settings = listed_settings(file, changed_only);
  const std::string output = has_option(given, "--json")
                                 ? listing_json(file_name, file, settings, changed_only)
                                 : listing_text(file, settings);
  return write_mode_output(output) ? 0 : 1;
}

}  // namespace tarn
