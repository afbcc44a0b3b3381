// The check run on a document's bytes in the document's folder, and the values its statements
// stored, in words.
#include "lsp/analysis.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>

#include "common/settings.h"
#include "language/check.h"
#include "language/check_messages.h"
#include "language/compilation.h"
#include "language/vocabulary.h"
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

template <typename Action, std::size_t N>
const char* word_of(const KeywordTable<Action, N>& table, long value) {
  for (const Keyword<Action>& row : table.rows) {
    if (static_cast<long>(row.action) == value) return row.full_word;
  }
  return nullptr;
}

std::string quoted_pool_text(const ParameterArea& parameters, std::uint16_t offset) {
  if (offset == 0 || offset >= parameters.pool.size()) return "\"\"";
  const char* text = reinterpret_cast<const char*>(parameters.pool.data() + offset);
  return concat("\"", platform::dos_text_in_utf8(text), "\"");
}

std::string number_text(long value) { return std::to_string(value); }

// The words of a level: its name and number, or the number alone.
std::string level_text(long value) {
  if (const char* word = word_of(privilege_words, value)) {
    return concat(word, " (", number_text(value), ")");
  }
  return number_text(value);
}

std::string attribute_text(std::uint16_t bits) {
  std::string names;
  const auto add = [&](const char* name, std::uint16_t bit) {
    if ((bits & bit) == 0) return;
    if (!names.empty()) names += ", ";
    names += name;
  };
  add("priv", ATTR_PRIVATE);
  add("crash", ATTR_CRASH);
  add("file attach", ATTR_FILE_ATTACH);
  add("kill", ATTR_KILL_SENT);
  add("file request", ATTR_FILE_REQUEST);
  add("receipt", ATTR_RECEIPT_REQUEST);
  add("audit", ATTR_AUDIT_TRAIL);
  add("file update", ATTR_FILE_UPDATE);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", bits);
  return names.empty() ? std::string(hex) : concat(names, " (", hex, ")");
}

// The value of a setting that a statement just set, as the host gets it.
std::string stored_value(const Setting& setting, const Compilation& c, const SetValue& set) {
  const ParameterArea& parameters = c.parameters;
  const std::uint16_t bits =
      setting.field.width > 0 ? field_bits(parameters.record, setting.field.offset) : 0;
  const long value = setting.field.width == 1 ? static_cast<long>(bits)
                                              : static_cast<long>(static_cast<std::int16_t>(bits));
  switch (setting.kind) {
    case SettingKind::flag:
      return "on";
    case SettingKind::port:
      return value == PORT_COM2 ? "com2" : "com1";
    case SettingKind::busy_mode:
      return value == BUSY_DTR ? "dtr" : "offhook";
    case SettingKind::level:
      return level_text(value);
    case SettingKind::date_style:
      if (const char* word = word_of(date_styles, value)) return word;
      return number_text(value);
    case SettingKind::kill_mode:
      if (const char* word = word_of(kill_words, value)) return word;
      return number_text(value);
    case SettingKind::attribute_bits:
      return attribute_text(bits);
    case SettingKind::method: {
      const char* word = word_of(method_words, value);
      std::string text = word != nullptr ? word : number_text(value);
      if (const auto slot = slot_of(setting)) {
        text += " ";
        text += quoted_pool_text(
            parameters, set.pool_size > 0 ? set.pool_offset : parameters.record.slot(*slot));
      }
      return text;
    }
    case SettingKind::text:
    case SettingKind::file_name:
      return quoted_pool_text(parameters, set.pool_offset);
    default:
      return number_text(value);
  }
}

// Keeps the first findings in the analysis as they come, and counts the rest.
class FindingKeeper final : public FindingSink {
 public:
  explicit FindingKeeper(Analysis& analysis) : analysis_(analysis) {}
  void add(const Finding& finding) override {
    if (finding.comment_char != 0) last_comment_char = finding.comment_char;
    if (analysis_.findings.size() < KEPT_FINDINGS_LIMIT) {
      analysis_.findings.push_back(finding);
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
  }

 private:
  Analysis& analysis_;
};

}  // namespace

Analysis analyse(std::string_view bytes, const std::string& folder) {
  Analysis analysis;
  FindingKeeper findings(analysis);
  StatementKeeper keeper(analysis);
  CheckOptions options;
  options.texts = DosTextForm::utf8;
  options.observer = &keeper;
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
