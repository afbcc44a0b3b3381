// The observer that the check hands the compile: what the compile's own code tells of the
// statement being read (the numbers it read, the words that matched nothing), and the sink that
// keeps the compile's findings of the statement until the check places them.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "language/compilation.h"
#include "language/findings.h"
#include "language/reader.h"

namespace tarn::check_engine {

/// A number that the compile read, and where it lay on the line.
struct NumberRead {
  std::size_t from;     // where the reading began to pass over the line
  std::size_t digits;   // the first digit
  std::size_t end;      // behind the last digit
  std::uint16_t value;  // as the compile read it, modulo 65536
};

// What the compile's own code tells about the statement being read: the numbers it read and the
// tables in which a word matched nothing, for the suggestion of a fault.
class CheckObserver final : public StatementObserver {
 public:
  explicit CheckObserver(StatementObserver* outer) : outer_(outer) {}

  /// Forgets what the statement told, for the next one.
  void end_statement() {
    line_changed_ = false;
    numbers_.clear();
    if (last_subject_ != nullptr) {
      subject_.clear();
      candidates_.clear();
    }
    last_no_match_ = false;
    last_subject_ = nullptr;
  }

  void number_read(std::size_t from, std::size_t digits, std::size_t end,
                   std::uint16_t value) override {
    last_no_match_ = false;
    numbers_.push_back({from, digits, end, value});
    if (outer_ != nullptr) outer_->number_read(from, digits, end, value);
  }

  // The words of every table that one subject was tried in count for its suggestion, in the order
  // in which they were tried.
  void no_match(const char* subject, std::span<const char* const> words, bool last) override {
    if (subject_ != subject) {
      subject_ = subject;
      candidates_.clear();
    }
    candidates_.insert(candidates_.end(), words.begin(), words.end());
    last_no_match_ = last;
    last_subject_ = subject;
  }

  // Few statements rewrite their line: only for those is the line as it was read kept.
  void line_changes(const char* line) override {
    if (line_changed_) return;
    line_changed_ = true;
    std::memcpy(line_before_.data(), line, LINE_BUFFER_SIZE);
  }

  void statement_done(const Compilation& c, const StatementRecord& record) override {
    if (outer_ != nullptr) outer_->statement_done(c, record);
  }

  /// Whether a caller's observer wants the record of each statement.
  bool has_outer() const { return outer_ != nullptr; }

  /// The line as the statement read it: kept when the statement rewrote it, else as it stands.
  const char* line_as_read(const char* line) const {
    return line_changed_ ? line_before_.data() : line;
  }

  std::span<const NumberRead> numbers() const { return numbers_; }
  bool last_no_match() const { return last_no_match_; }
  const char* last_subject() const { return last_subject_; }
  const std::string& subject() const { return subject_; }
  const std::vector<const char*>& candidates() const { return candidates_; }

 private:
  StatementObserver* outer_;
  bool line_changed_ = false;
  std::array<char, LINE_BUFFER_SIZE> line_before_{};
  std::vector<NumberRead> numbers_;
  std::string subject_;
  std::vector<const char*> candidates_;
  bool last_no_match_ = false;
  const char* last_subject_ = nullptr;
};

// The compile's faults and warnings of the statement being read, kept until the check places
// them in the file.
class StatementFindings final : public FindingSink {
 public:
  void add(const Finding& finding) override { findings.push_back(finding); }
  std::vector<Finding> findings;
};

}  // namespace tarn::check_engine
