// The check run on a document's bytes in the document's folder, and the values its statements
// stored, in words.
#include "lsp/analysis.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <span>

#include "common/setting_value.h"
#include "common/settings.h"
#include "display/display_file.h"
#include "language/check_engine/check_engine.h"
#include "language/check_engine/check_messages.h"
#include "language/compilation.h"
#include "language/statements/file_statements.h"
#include "lsp/document.h"
#include "platform/code_page.h"
#include "platform/platform.h"
#include "platform/serving.h"

namespace tarn::lsp {
namespace {

// The current folder changed to the document's while a check runs, and changed back after it:
// the display files of uses statements are found from there, as by a check run in that folder.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) {
    if (folder.empty()) return;
    previous_ = platform::current_folder();
    if (!previous_) return;
    error_ = platform::change_folder(folder);
    if (error_ != 0) previous_.reset();
  }
  ~InFolder() {
    if (previous_) platform::change_folder(*previous_);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

  /// Why the folder could not be entered, or 0.
  int error() const { return error_; }

 private:
  std::optional<std::string> previous_;
  int error_ = 0;
};

// The finding of a folder that cannot be entered: a check elsewhere would find other files.
Finding folder_finding(const std::string& folder, int error) {
  Finding finding = finding_of(FindingKind::folder_not_entered);
  const std::string reason = platform::error_description(error);
  finding.message.resize(std::size(folder_not_entered_format) + folder.size() + reason.size());
  const int length = std::snprintf(finding.message.data(), finding.message.size(),
                                   folder_not_entered_format, folder.c_str(), reason.c_str());
  finding.message.resize(static_cast<std::size_t>(std::max(length, 0)));
  return finding;
}

// The text that a statement stored at a pool offset, in DOS bytes; "" for none.
std::string pool_text(const ParameterArea& parameters, std::uint16_t offset) {
  if (offset == 0 || offset >= parameters.pool.size()) return "";
  return reinterpret_cast<const char*>(parameters.pool.data() + offset);
}

// The value of a setting that a statement just set, as the host gets it, in the hover's sentence
// and the words of every report.
std::string stored_value(const Setting& setting, const Compilation& c, const SetValue& set) {
  const ParameterArea& parameters = c.parameters;
  SettingValue value;
  if (setting.field.width > 0) {
    value.number = field_number(setting.field, field_bits(parameters.record, setting.field.offset));
  }
  if (const auto slot = slot_of(setting)) {
    const bool own_text = setting.kind != SettingKind::method || set.pool_size > 0;
    value.text = pool_text(parameters, own_text ? set.pool_offset : parameters.record.slot(*slot));
  }
  return platform::dos_text_in_utf8(setting_value_sentence(setting, value));
}

// A host path as a full path: one relative to the current folder, where the check runs, is put
// after it.
std::string full_path(const std::string& path) {
  if (path.empty() || is_full_host_path(path)) return path;
  const std::optional<std::string> folder = platform::current_folder();
  if (!folder) return path;
  return joined_host_path(*folder, path);
}

// Keeps the first findings in the analysis as they come, and counts the rest.
class FindingKeeper final : public FindingSink {
 public:
  explicit FindingKeeper(Analysis& analysis) : analysis_(analysis) {}
  void add(const Finding& finding) override {
    if (finding.comment_char != 0) last_comment_char = finding.comment_char;
    if (analysis_.findings.size() < KEPT_FINDINGS_LIMIT) {
      Finding& kept = analysis_.findings.emplace_back(finding);
      // A place in another file is found from anywhere.
      for (RelatedPlace& related : kept.related) related.file = full_path(related.file);
    } else {
      ++analysis_.findings_not_kept;
    }
  }
  char last_comment_char = 0;  // the comment character that the last finding knew, 0 for none

 private:
  Analysis& analysis_;
};

// Keeps what each statement set, with its values in words.
class StatementKeeper final : public StatementObserver {
 public:
  explicit StatementKeeper(Analysis& analysis) : analysis_(analysis) {}
  void statement_done(const Compilation& c, const StatementRecord& record) override {
    SeenStatement seen;
    seen.line = record.line;
    seen.line_start = record.line_start;
    seen.statement = record.statement;
    const std::span<const Setting> catalogue = settings_catalogue();
    for (std::size_t i = 0; i < record.set_count; ++i) {
      const SetValue& set = record.set[i];
      seen.set[seen.set_count++] = {set.setting, set.value,
                                    stored_value(catalogue[set.setting], c, set)};
    }
    analysis_.statements.push_back(std::move(seen));
    analysis_.comment_char = c.reader.comment_char;
    for (std::size_t i = 0; i < record.set_count; ++i) note_display_name(c, record, record.set[i]);
  }

 private:
  // The display file that a value names, looked up as uses looks for it: once a name.
  void note_display_name(const Compilation& c, const StatementRecord& record, const SetValue& set) {
    if (analysis_.display_names.size() >= KEPT_DISPLAY_NAMES_LIMIT) return;
    const std::optional<StringSlot> slot = slot_of(settings_catalogue()[set.setting]);
    if (!slot || !names_display_file(*slot) || set.pool_offset == 0) return;
    const std::string stored = pool_text(c.parameters, set.pool_offset);
    auto looked_up = looked_up_.find(stored);
    if (looked_up == looked_up_.end()) {
      looked_up = looked_up_.emplace(stored, display::look_up_display_file(stored)).first;
    }
    const display::DisplayLookup& lookup = looked_up->second;
    DisplayName name;
    name.line = record.line;
    name.column = static_cast<std::size_t>(set.value.begin - record.line_start) + 1;
    name.end_column = static_cast<std::size_t>(set.value.end - record.line_start) + 1;
    name.dos_name = lookup.dos_name;
    name.host_path = full_path(lookup.host_path.value_or(""));
    name.found = lookup.found;
    name.reason = lookup.reason;
    analysis_.display_names.push_back(std::move(name));
  }

  Analysis& analysis_;
  std::map<std::string, display::DisplayLookup> looked_up_;
};

}  // namespace

Analysis analyse(std::string_view bytes, const std::string& folder,
                 display::ScreenSummaries& screens) {
  Analysis analysis;
  FindingKeeper findings(analysis);
  StatementKeeper keeper(analysis);
  CheckOptions options;
  options.texts = DosTextForm::utf8;
  options.observer = &keeper;
  options.screens = &screens;
  CheckResult result;
  MemorySource source(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  {
    const InFolder in_folder(folder);
    if (in_folder.error() != 0) {
      analysis.findings.push_back(folder_finding(folder, in_folder.error()));
      return analysis;
    }
    const platform::RememberedFolders folders;
    check_control_source(source, options, findings, result);
  }
  if (findings.last_comment_char != 0) analysis.comment_char = findings.last_comment_char;
  return analysis;
}

}  // namespace tarn::lsp
