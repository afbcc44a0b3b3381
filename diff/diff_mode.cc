// The diff mode: both parameter files loaded read only, one line for each setting that differs,
// "key: OLD -> NEW", and the count; or one JSON object. Files whose settings agree are the same,
// whatever their unused bytes hold: a note on the error stream says when those differ.
#include "diff/diff_mode.h"

#include <cinttypes>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/output.h"
#include "settings/differences.h"
#include "settings/mode_support.h"

namespace tarn {
namespace {

constexpr int SAME = 0;
constexpr int DIFFERENT = 1;
constexpr int TROUBLE = 2;

// One file named on the command line, loaded.
struct ComparedFile {
  std::string name;
  ParameterFile file;
};

std::string count_line(std::size_t count) {
  if (count == 0) return "no setting differs\n";
  if (count == 1) return "1 setting differs\n";
  return std::to_string(count) + " settings differ\n";
}

std::string diff_text(const ComparedFile& old_file, const ComparedFile& new_file,
                      const std::vector<const Setting*>& changes) {
  const platform::CharacterSet set = platform::stream_character_set(platform::Stream::output);
  std::string text;
  for (const Setting* setting : changes) {
    text += platform::dos_text_in(set, setting_change_text(*setting, old_file.file, new_file.file));
    text += '\n';
  }
  return text + count_line(changes.size());
}

std::string diff_json(const ComparedFile& old_file, const ComparedFile& new_file,
                      const std::vector<const Setting*>& changes, bool same_bytes) {
  Json document;
  document["format"] = "tarn-diff";
  document["format_version"] = 1;
  document["old_file"] = host_path_for_json(old_file.name);
  document["new_file"] = host_path_for_json(new_file.name);
  Json list = Json::array();
  for (const Setting* setting : changes) {
    list.push_back(setting_change_json(*setting, old_file.file, new_file.file));
  }
  document["changes"] = std::move(list);
  document["same_bytes"] = same_bytes;
  return json_document(document);
}

// Notes that the bytes differ where no setting does: how long the files are, or how many bytes
// differ and where the first lies.
void note_byte_difference(const ComparedFile& old_file, const ComparedFile& new_file,
                          const ByteDifference& difference) {
  const std::string names =
      name_on_error_stream(old_file.name) + " and " + name_on_error_stream(new_file.name);
  if (difference.old_length != difference.new_length) {
    platform::print_error("note: %s hold the same settings, but are %" PRIu64 " and %" PRIu64
                          " bytes long\n",
                          names.c_str(), difference.old_length, difference.new_length);
  } else if (difference.differing_bytes == 1) {
    platform::print_error(
        "note: %s hold the same settings, but one of their bytes differs, at 0x%03zX\n",
        names.c_str(), difference.first_offset);
  } else {
    platform::print_error(
        "note: %s hold the same settings, but %zu of their bytes differ, the first at 0x%03zX\n",
        names.c_str(), difference.differing_bytes, difference.first_offset);
  }
}

}  // namespace

int run_settings_diff(const CommandLine& line) {
  if (!has_base_names(line, 2)) return TROUBLE;
  ComparedFile old_file{parameter_file_name(line.arguments[0]), {}};
  ComparedFile new_file{parameter_file_name(line.arguments[1]), {}};
  const bool old_loaded = load_for_mode(old_file.name, old_file.file);
  const bool new_loaded = load_for_mode(new_file.name, new_file.file);
  if (!old_loaded || !new_loaded) return TROUBLE;
  note_reserved_bytes(old_file.name, old_file.file);
  note_reserved_bytes(new_file.name, new_file.file);
  const std::vector<const Setting*> changes = differing_settings(old_file.file, new_file.file);
  const auto bytes = byte_difference(old_file.file, new_file.file);
  if (changes.empty() && bytes) note_byte_difference(old_file, new_file, *bytes);
  const std::string output = has_option(line, "--json")
                                 ? diff_json(old_file, new_file, changes, !bytes)
                                 : diff_text(old_file, new_file, changes);
  if (!write_mode_output(output)) return TROUBLE;
  return changes.empty() ? SAME : DIFFERENT;
}

}  // namespace tarn
