// The check's reading of a control file for an edit, and of one statement alone.
#include "language/edit_engine/control_reading.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_bytes.h"
#include "language/char_class.h"
#include "language/text_reader.h"
#include "platform/code_page.h"

namespace tarn::edit_engine {
namespace {

// Keeps the statements that set a kept setting, the lines that hold several, and where the
// comment character was settled; it runs for every statement, so it does little.
class StatementCollector final : public StatementObserver {
 public:
  StatementCollector(std::string_view bytes, const KeptSettings& kept, Reading& reading)
      : bytes_(bytes), kept_(kept), reading_(reading) {}

  void statement_done(const Compilation& c, const StatementRecord& record) override {
    note_statement_word(record);
    if (!settled_ && c.reader.comment_char != 0) {
      settled_ = true;
      reading_.comment_settled = record.statement.begin;
    }
    if (!settled_) reading_.comment_settled = record.statement.end;
    bool keep = false;
    for (std::size_t i = 0; i < record.set_count; ++i) {
      const std::size_t setting = record.set[i].setting;
      keep |= kept_.whole[setting];
      if (kept_.recent[setting]) {
        reading_.recent[setting].add({record.line, record.line_start, record.statement.begin});
      }
    }
    if (keep) reading_.statements.push_back({record, 1});
    if (record.line != line_) {
      line_ = record.line;
      line_from_ = reading_.statements.size() - (keep ? 1 : 0);
      on_line_ = 1;
      first_count_ = record.set_count;
      for (std::size_t i = 0; i < record.set_count; ++i) first_[i] = record.set[i].setting;
      return;
    }
    ++on_line_;
    for (std::size_t k = line_from_; k < reading_.statements.size(); ++k) {
      reading_.statements[k].statements_on_line = on_line_;
    }
    auto& shared = reading_.shared_lines;
    if (shared.empty() || shared.back().line != line_) {
      shared.push_back({line_, {first_.begin(), first_.begin() + first_count_}});
    }
    for (std::size_t i = 0; i < record.set_count; ++i) {
      shared.back().settings.push_back(record.set[i].setting);
    }
  }

 private:
  // How the file writes its statement words, and where each word's last statement lies.
  void note_statement_word(const StatementRecord& record) {
    const Range span{record.statement.begin, record.statement.end};
    std::uint64_t end = span.begin;
    while (end < span.end && is_word_char(bytes_[end])) ++end;
    reading_.statement_case.add(case_form(bytes_.substr(span.begin, end - span.begin)));
    if (const auto row = statement_word_row(bytes_, span.begin)) {
      reading_.last_of_word[*row] = {record.line, span};
    }
  }

  std::string_view bytes_;
  const KeptSettings& kept_;
  Reading& reading_;
  bool settled_ = false;
  std::int64_t line_ = 0;
  std::size_t line_from_ = 0;
  int on_line_ = 0;
  // What the first statement of the current line set.
  std::array<std::size_t, MOST_SET_BY_ONE_STATEMENT> first_{};
  std::size_t first_count_ = 0;
};

// Keeps the errors.
class KeptErrors final : public FindingSink {
 public:
  explicit KeptErrors(std::vector<Finding>& kept) : kept_(kept) {}
  void add(const Finding& finding) override {
    if (finding.severity == Severity::error) kept_.push_back(finding);
  }

 private:
  std::vector<Finding>& kept_;
};

class FirstStatement final : public StatementObserver {
 public:
  void number_read(std::size_t from, std::size_t /*digits*/, std::size_t /*end*/,
                   std::uint16_t /*value*/) override {
    if (!record && !number_from) number_from = from;
  }
  void statement_done(const Compilation& /*c*/, const StatementRecord& done) override {
    if (!record) record = done;
  }
  std::optional<StatementRecord> record;
  std::optional<std::size_t> number_from;  // a position in the line
};

}  // namespace

Reading read_control(std::string_view bytes, const KeptSettings& kept, const EditOptions& edit) {
  Reading reading;
  StatementCollector collector(bytes, kept, reading);
  KeptErrors sink(reading.errors);
  CheckOptions options;
  options.texts = edit.texts;
  options.display_files = edit.display_files;
  options.observer = &collector;
  options.traps = false;
  CheckResult result;
  MemorySource source(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  check_control_source(source, options, sink, result);
  reading.parameters = std::move(result.parameter_file).value_or(std::vector<std::uint8_t>{});
  reading.origins = result.origins;
  reading.comment_char = result.comment_char;
  return reading;
}

LoneStatement read_lone_statement(std::string_view text, bool utf8, char comment_char,
                                  const EditOptions& edit) {
  std::string file;
  if (utf8) file += BYTE_ORDER_MARK;
  if (comment_char != 0) {
    const std::string comment(1, comment_char);
    file += utf8 ? platform::dos_text_in_utf8(comment) : comment;
    file += '\n';
  }
  const std::uint64_t offset = file.size();
  file += text;
  file += '\n';
  FirstStatement first;
  KeptFindings findings;
  CheckOptions options;
  options.texts = edit.texts;
  options.display_files = edit.display_files;
  options.observer = &first;
  CheckResult result;
  MemorySource source(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
  check_control_source(source, options, findings, result);
  LoneStatement alone;
  for (Finding& finding : findings.findings) {
    (finding.severity == Severity::error ? alone.errors : alone.warnings)
        .push_back(std::move(finding));
  }
  alone.parameters = std::move(result.parameter_file).value_or(std::vector<std::uint8_t>{});
  if (first.record) {
    StatementRecord record = *first.record;
    record.line_start -= offset;
    record.statement = {record.statement.begin - offset, record.statement.end - offset};
    for (std::size_t i = 0; i < record.set_count; ++i) {
      record.set[i].value = {record.set[i].value.begin - offset, record.set[i].value.end - offset};
    }
    alone.record = record;
    if (first.number_from) alone.number_from = offset_of_character(text, *first.number_from, utf8);
  }
  return alone;
}

std::optional<std::size_t> statement_word_row(std::string_view bytes, std::uint64_t begin) {
  std::string word;
  for (std::uint64_t at = begin; at < bytes.size() && is_word_char(bytes[at]); ++at) {
    word += ascii_lower(bytes[at]);
  }
  const Keyword<Statement>* row = find_statement(word.c_str());
  if (row == nullptr) return std::nullopt;
  return static_cast<std::size_t>(row - statement_words.rows.data());
}

const SetValue* value_set(const StatementRecord& record, std::size_t setting) {
  for (std::size_t i = 0; i < record.set_count; ++i) {
    if (record.set[i].setting == setting) return &record.set[i];
  }
  return nullptr;
}

}  // namespace tarn::edit_engine
