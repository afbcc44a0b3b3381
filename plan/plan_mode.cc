// The plan: the check's findings first, on the error stream in the check's form (in JSON, among
// the document's findings); then one line for each setting that the compile would change, and
// the count.
#include "plan/plan_mode.h"

#include <cerrno>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/parameter_file_disk.h"
#include "language/check_engine/check_engine.h"
#include "language/control_file.h"
#include "platform/code_page.h"
#include "platform/output.h"
#include "platform/platform.h"
#include "settings/differences.h"
#include "settings/mode_support.h"

namespace tarn {
namespace {

constexpr int SAME = 0;
constexpr int DIFFERENT = 1;
constexpr int TROUBLE = 2;

// The findings of the check: written on the error stream as they come, in its character set, or
// kept for the JSON document.
class PlanFindings final : public FindingSink {
 public:
  PlanFindings(std::string file, bool keep) : file_(std::move(file)), keep_(keep) {}
  void add(const Finding& finding) override {
    if (finding.severity == Severity::error) failed = true;
    if (keep_) {
      kept.push_back(finding);
      return;
    }
    const std::string text = editor_form(file_, finding);
    const bool utf8 =
        platform::stream_character_set(platform::Stream::error) == platform::CharacterSet::utf8;
    platform::print_error("%s", utf8 ? text.c_str() : platform::escaped_to_ascii(text).c_str());
  }
  std::vector<Finding> kept;
  bool failed = false;

 private:
  std::string file_;
  bool keep_;
};

// The parameter file that the compile would replace, as the plan compares with it.
struct OldFile {
  std::string name;
  ParameterFile file;
  std::optional<std::string> not_one;  // why there is none to compare with: the defaults stand in
};

// Loads the parameter file on disk; false when it exists but cannot be read (trouble).
bool load_old_file(OldFile& old) {
  const auto failure = load_from_disk(old.name, old.file);
  if (!failure) return true;
  switch (failure->fault) {
    case DiskFault::missing:
      // Nothing by that name; a folder or a device there is trouble.
      if (failure->error != ENOENT) {
        platform::print_error("%s: %s\n", name_on_error_stream(old.name).c_str(),
                              load_failure_reason(*failure, old.file).c_str());
        return false;
      }
      old.not_one = "no parameter file yet";
      break;
    case DiskFault::too_short:
    case DiskFault::other_version:
      old.not_one = "not a parameter file of this version (";
      *old.not_one += load_failure_reason(*failure, old.file);
      *old.not_one += ')';
      break;
    case DiskFault::no_memory:
    case DiskFault::cannot_open:
    case DiskFault::cannot_read:
      platform::print_error("%s: %s\n", name_on_error_stream(old.name).c_str(),
                            load_failure_reason(*failure, old.file).c_str());
      return false;
  }
  old.file = default_parameter_file();
  return true;
}

struct Change {
  const Setting* setting;
  std::int64_t line;  // the line that sets the new value; 0 when none does any more
};

std::string count_line(std::size_t count) {
  if (count == 0) return "no setting changes";
  if (count == 1) return "1 setting changes";
  return std::to_string(count) + " settings change";
}

std::string plan_text(const std::string& control, const OldFile& old, const ParameterFile& file,
                      const std::vector<Change>& changes, bool bytes_differ) {
  const platform::CharacterSet set = platform::stream_character_set(platform::Stream::output);
  const std::string shown_control = platform::host_path_in(set, control);
  // Built by appending: GCC 12 at -O3 warns falsely of an overlap in "literal" + string.
  std::string text;
  if (old.not_one) {
    text += platform::host_path_in(set, old.name);
    text += ": ";
    text += *old.not_one;
    text +=
        "; the compile writes a new one, and every setting that differs from the defaults is "
        "listed\n";
  }
  for (const Change& change : changes) {
    text += shown_control;
    if (change.line != 0) {
      text += ':';
      text += std::to_string(change.line);
    }
    text += ": ";
    text += platform::dos_text_in(set, setting_change_text(*change.setting, old.file, file));
    if (change.line == 0) text += " (the default)";
    text += '\n';
  }
  text += count_line(changes.size());
  if (changes.empty() && bytes_differ) text += " (the file's bytes would differ all the same)";
  text += '\n';
  return text;
}

Json finding_json(const Finding& finding) {
  Json json;
  json["severity"] = severity_word(finding.severity);
  json["name"] = name_of(finding);
  json["line"] = finding.place.line;
  json["column"] = finding.place.column;
  json["message"] = platform::host_path_in_utf8(finding.message);
  Json related = Json::array();
  for (const RelatedPlace& place : finding.related) {
    related.push_back({{"line", place.place.line},
                       {"column", place.place.column},
                       {"message", platform::host_path_in_utf8(place.text)}});
  }
  json["related"] = std::move(related);
  return json;
}

std::string plan_json(const std::string& control, const OldFile& old, const ParameterFile* file,
                      const std::vector<Change>& changes, bool bytes_differ,
                      const std::vector<Finding>& findings) {
  Json document;
  document["format"] = "tarn-plan";
  document["format_version"] = 1;
  document["file"] = host_path_for_json(control);
  document["parameter_file"] = host_path_for_json(old.name);
  document["parameter_file_exists"] = !old.not_one.has_value();
  Json list = Json::array();
  for (const Change& change : changes) {
    Json json = setting_change_json(*change.setting, old.file, *file);
    json["file"] = host_path_for_json(control);
    json["line"] = change.line == 0 ? Json(nullptr) : Json(change.line);
    list.push_back(std::move(json));
  }
  document["changes"] = std::move(list);
  document["same_bytes"] = file != nullptr && !bytes_differ && !old.not_one;
  Json found = Json::array();
  for (const Finding& finding : findings) found.push_back(finding_json(finding));
  document["findings"] = std::move(found);
  return json_document(document);
}

}  // namespace

int run_plan(const CommandLine& line) {
  const bool json = has_option(line, "--json");
  // The display files that uses statements look for lie in the same few folders.
  const platform::RememberedFolders folders;
  const std::string name = control_file_name(base_name_argument(line));
  FoundControlFile found;
  if (const int error = open_control_file(name, found)) {
    platform::print_error("%s: %s\n", name_on_error_stream(name).c_str(),
                          platform::error_description(error).c_str());
    return TROUBLE;
  }
  const std::string control = platform::host_path(found.name).value_or(found.name);
  PlanFindings findings(control, json);
  CheckResult result;
  {
    ControlFileSource source(found.file);
    CheckOptions options;
    const bool utf8 = json || platform::stream_character_set(platform::Stream::error) ==
                                  platform::CharacterSet::utf8;
    options.texts = utf8 ? DosTextForm::utf8 : DosTextForm::bytes;
    check_control_source(source, options, findings, result);
  }
  // The compile writes the parameter file beside the name given, wherever it found the control
  // file.
  OldFile old{with_extension(name, "Prm"), {}, std::nullopt};
  if (findings.failed || !result.parameter_file) {
    if (json) write_mode_output(plan_json(control, old, nullptr, {}, false, findings.kept));
    return TROUBLE;
  }
  if (!load_old_file(old)) return TROUBLE;
  if (!old.not_one) note_reserved_bytes(old.name, old.file);
  ParameterFile file;
  load_parameter_file(*result.parameter_file, result.parameter_file->size(), file);
  std::vector<Change> changes;
  for (const Setting* setting : differing_settings(old.file, file)) {
    changes.push_back({setting, result.origins.settings[setting_index(*setting)].last.line});
  }
  const bool bytes_differ = byte_difference(old.file, file).has_value();
  const std::string output =
      json ? plan_json(control, old, &file, changes, bytes_differ, findings.kept)
           : plan_text(control, old, file, changes, bytes_differ);
  if (!write_mode_output(output)) return TROUBLE;
  return changes.empty() && !old.not_one ? SAME : DIFFERENT;
}

}  // namespace tarn
