// The settings mode: the parameter file loaded read only, its settings in the catalogue's order
// (only those that differ from the defaults with --changed), as lines in the stream's character
// set or as one JSON object, and nothing else on standard output.
#include "list/list_mode.h"

#include <nlohmann/json.hpp>
#include <string>

#include "common/setting_value.h"
#include "common/settings.h"
#include "platform/output.h"
#include "settings/differences.h"
#include "settings/mode_support.h"

namespace tarn {
namespace {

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

int run_settings_listing(const CommandLine& line) {
  if (!has_base_names(line, 1)) return 1;
  const std::string file_name = parameter_file_name(line.arguments[0]);
  ParameterFile file;
  if (!load_for_mode(file_name, file)) return 1;
  note_reserved_bytes(file_name, file);
  const bool changed_only = has_option(line, "--changed");
  const std::vector<const Setting*> settings = listed_settings(file, changed_only);
  const std::string output = has_option(line, "--json")
                                 ? listing_json(file_name, file, settings, changed_only)
                                 : listing_text(file, settings);
  return write_mode_output(output) ? 0 : 1;
}

}  // namespace tarn
