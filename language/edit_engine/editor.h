// The edit of a control file as one value: the edits interpreted, the splices planned, the
// new file read again and the report made. Its steps lie in the files beside this one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/setting_value.h"
#include "common/settings.h"
#include "common/text_bytes.h"
#include "language/edit_engine/control_reading.h"
#include "language/edit_engine/edit_engine.h"
#include "language/edit_engine/edit_words.h"
#include "language/edit_engine/line_rewrite.h"
#include "language/edit_engine/word_case.h"
#include "language/in_memory.h"
#include "language/vocabulary.h"

namespace tarn::edit_engine {

struct SetRequest {
  std::size_t order = 0;
  std::string given;    // as the edit gives it, for its messages
  std::string text;     // in the file's characters
  LoneStatement alone;  // read without the file around it: what it sets
  std::vector<std::size_t> settings;
};

struct UnsetRequest {
  std::size_t order = 0;
  std::string given;
  std::size_t setting = 0;
  std::optional<AttributeWord> attribute;
};

struct Planned {
  Splice splice;
  std::size_t order = 0;
  bool within_line = false;  // a replacement inside one line, whose length the edit may change
  std::uint64_t line_start = 0;
  std::int64_t line = 0;
  char comment_char = 0;  // the comment character where it lies
};

// A line of the new file that the edit wrote.
struct EditedLine {
  std::uint64_t begin = 0;  // its first byte in the new file, and the one behind its text
  std::uint64_t end = 0;
  char comment_char = 0;
  std::size_t order = 0;                   // of the edit that wrote it
  std::optional<std::uint64_t> old_start;  // a rewritten line: where it began in the old file
};

// What one set or unset changes, for its report once the new file is read.
struct Target {
  enum class How : std::uint8_t { replaced, added, removed };
  std::size_t setting = 0;
  std::string name;
  std::string expected;  // the value it must have in the new file
  How how = How::replaced;
  std::size_t order = 0;             // of the edit
  std::int64_t old_line = 0;         // replaced, removed: the line that gives it in the old file
  std::uint64_t old_line_start = 0;  // replaced
  std::string after;                 // replaced, added: the value's words as written, DOS bytes
};

// The edit of one control file: made with the file, run once with the edits.
class Editor {
 public:
  Editor(std::string_view control, const EditOptions& options)
      : control_(control),
        options_(options),
        utf8_(control.starts_with(BYTE_ORDER_MARK)),
        text_end_(std::min<std::uint64_t>(control.find(CTRL_Z), control.size())),
        tables_(every_keyword_table()),
        attributes_(attribute_words()),
        defaults_(compile_in_memory("").value_or(std::vector<std::uint8_t>{})) {}

  EditOutcome run(std::span<const Edit> edits);

 private:
  // Findings
  void add(FindingKind kind, std::int64_t line, std::size_t column, std::string message);
  void refuse(FindingKind kind, std::int64_t line, std::size_t column, std::string message);
  void refuse(FindingKind kind, std::string message);
  std::string echoed(std::string_view given) const;
  std::string quoted(std::string_view dos) const;
  std::string dos_text(std::string_view bytes) const;

  // The edits as given
  void interpret(const Edit& edit, std::size_t order);
  std::optional<std::string> statement_in_dos(const std::string& given);
  void interpret_set(const std::string& given, std::size_t order);
  void note_edited(std::size_t setting, bool adds_up);
  bool edited_once() const;
  void interpret_unset(const std::string& given, std::size_t order);
  bool attribute_of(const Setting& owner, std::string word, UnsetRequest& request);
  void refuse_unknown_key(const std::string& name);

  // The plan of a set
  std::string expected_value(const SetRequest& request, std::size_t setting) const;
  void plan_set(const SetRequest& request);
  void join_added_lines();
  void note_already_and_earlier_lines();
  void plan_replacement(const SetRequest& request, std::size_t setting, const ValueOrigin& origin);
  std::optional<std::string> said(const std::vector<Splice>& splices, const Shape& shape,
                                  std::size_t setting, const std::string& expected,
                                  char comment) const;
  void refuse_for_fault(const std::string& given, const Finding& fault);
  void refuse_statement(const SetRequest& request, const LoneStatement& argument);
  bool refused_for_warnings(const SetRequest& request, const LoneStatement& argument);
  void refuse_for_warning(const std::string& given, const Finding& warning);
  void report_forced_warnings(std::size_t first_of_edited_lines);
  void note_earlier_lines(std::size_t setting, const ValueOrigin& winner);
  // The line end of the line that begins at `line_start`, or nothing when it has none before the
  // text ends: where it ends, the offset just behind its line end.
  struct LineEnd {
    std::uint64_t next = 0;  // the offset behind it (the next line's start, or the text's end)
    std::string_view text;   // "\r\n", "\n", or empty
  };
  LineEnd line_end_after(std::uint64_t from) const;
  void plan_addition(const SetRequest& request, Topic topic);
  const LastOfWord* last_of_same_word(const SetRequest& request) const;
  std::string in_files_case(const SetRequest& request, const LoneStatement& argument, char comment,
                            const LastOfWord* same) const;
  std::string written_value(std::string_view bytes, const StatementRecord& record,
                            std::size_t setting) const;
  std::uint64_t content_start() const;
  const ValueOrigin* last_of_topic(Topic topic) const;

  // The plan of an unset
  bool is_target(const SettingStatement& statement, const UnsetRequest& request) const;
  void plan_unset(const UnsetRequest& request);
  bool removable(const SettingStatement& statement, const UnsetRequest& request);
  bool begins_with_statement(const SettingStatement& statement, const UnsetRequest& request);

  // The edited file
  bool splices_apart();
  bool line_lengths_kept();
  std::string apply_splices() const;
  std::vector<EditedLine> edited_lines(const std::string& edited) const;
  static std::uint64_t start_of_line(const std::string& bytes, std::uint64_t at);
  bool warn_about_edited_lines(const std::string& edited);
  std::string given_of_edit(std::size_t order) const;
  std::int64_t new_line_of(std::int64_t line, std::uint64_t line_start) const;
  std::optional<std::vector<std::uint8_t>> parameters_of(const std::string& edited);
  bool errors_kept(const Reading& now);
  bool others_unchanged(const std::vector<std::uint8_t>& now);
  bool targets_reached(const std::vector<std::uint8_t>& now);
  std::string given_for(std::size_t setting) const;

  // The report
  void report_changes(const std::vector<std::uint8_t>& now);
  static ParameterFile loaded(std::span<const std::uint8_t> bytes);
  static std::string report_words(const Setting& row, const SettingValue& value, bool no_line);
  std::int64_t added_line(std::size_t order) const;

  std::string_view control_;
  EditOptions options_;
  bool utf8_;
  std::uint64_t text_end_;
  std::vector<VocabularyTable> tables_;
  std::vector<AttributeWord> attributes_;
  std::vector<std::uint8_t> defaults_;
  SettingMask changed_{};   // every setting that an edit changes
  SettingMask added_up_{};  // those that a flag or attribute statement adds up to
  KeptSettings kept_;
  std::vector<SetRequest> sets_;
  std::vector<UnsetRequest> unsets_;
  Reading old_;
  std::vector<Planned> planned_;
  std::vector<Target> targets_;
  // Settings that say what a set asks already, with the statement that asks it.
  std::vector<std::pair<std::size_t, std::string>> already_;
  std::vector<std::size_t> replaced_;  // settings whose winning statement a set rewrites
  // The warnings of statements written all the same, with the statement as given.
  std::vector<std::pair<std::string, Finding>> forced_;
  bool refused_ = false;
  EditOutcome outcome_;
};

}  // namespace tarn::edit_engine
