// The check mode: the compile's own line loop and statement handlers, watched through the
// compilation's observer. A fault ends its statement instead of the run, and the check goes on
// with the next physical line; after each statement that succeeds, what it did is compared with
// what the sysop probably meant.
#include "check/check.h"

#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "language/char_class.h"
#include "language/check_messages.h"
#include "language/check_settings.h"
#include "language/control_file.h"
#include "language/dispatcher.h"
#include "language/positions.h"
#include "language/reader.h"
#include "language/report_text.h"
#include "language/statements/modem_statements.h"
#include "language/vocabulary.h"
#include "platform/code_page.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {
namespace {

using Head = std::array<std::uint8_t, HEAD_SIZE>;

Head head_of(const ParameterRecord& record) {
  Head head;
  encode_head(record, head);
  return head;
}

// The line from `pos` to its end, less trailing blanks.
std::string rest_from(const char* line, std::size_t pos) {
  std::string rest(line + pos);
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  return rest;
}

// A text of the control file as a report quotes it: without control characters, and its DOS
// characters as the standard output shows them.
std::string quoted(std::string_view text) {
  return platform::shown_dos_text(platform::Stream::output, shown(text));
}

std::size_t first_non_blank(const char* line) {
  std::size_t pos = 0;
  while (is_white(line[pos])) ++pos;
  return pos;
}

char lower_case(char ch) { return is_upper(ch) ? static_cast<char>(ch + 32) : ch; }

// Where on the line the fault lies: the first character that is not a blank when the detail is
// the whole line; the start of the word just read when the reading position is right behind it;
// the reading position otherwise.
std::size_t fault_position(const Compilation& c, const char* detail) {
  const char* const line = c.reader.line_buffer.get();
  if (detail == line) return first_non_blank(line);
  const char* const word = c.reader.word_buffer.get();
  const std::size_t length = std::strlen(word);
  const std::size_t pos = c.reader.line_pos;
  if (length == 0 || length > pos) return pos;
  for (std::size_t i = 0; i < length; ++i) {
    if (lower_case(line[pos - length + i]) != word[i]) return pos;
  }
  return pos - length;
}

struct SeenFault {
  Fault fault;
  std::string detail;
  std::size_t pos;
  std::string suggestion;  // the nearest full word of the tables that the subject was tried in
  std::string subject;
};

struct SeenNumber {
  std::size_t from;    // where the reading began to pass over the line
  std::size_t digits;  // the first digit
  std::size_t end;     // behind the last digit
};

struct SeenWarning {
  std::string text;
  std::size_t pos;
};

// What the compile's own code tells about the statement being read.
class CheckObserver final : public StatementObserver {
 public:
  void begin_statement() {
    fault_.reset();
    numbers_.clear();
    time_limits_.clear();
    subject_.clear();
    candidates_.clear();
    last_no_match_ = false;
    last_subject_ = nullptr;
  }

  void fault(const Compilation& c, Fault fault, const char* detail) override {
    SeenFault seen{fault, detail, fault_position(c, detail), "", ""};
    // A text that matched no row (a date style) is at fault where it begins.
    if (last_no_match_ && last_subject_ != c.reader.word_buffer.get()) seen.pos = c.reader.line_pos;
    if (last_no_match_) {
      seen.subject = subject_;
      seen.suggestion = nearest_word(subject_, candidates_);
    }
    fault_ = std::move(seen);
  }

  void number_read(std::size_t from, std::size_t digits, std::size_t end) override {
    last_no_match_ = false;
    numbers_.push_back({from, digits, end});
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

  void time_limit(const char* warning) override {
    const std::size_t pos = numbers_.empty() ? 0 : numbers_.back().digits;
    time_limits_.push_back({warning, pos});
  }

  const std::optional<SeenFault>& seen_fault() const { return fault_; }
  const std::vector<SeenNumber>& numbers() const { return numbers_; }
  const std::vector<SeenWarning>& time_limits() const { return time_limits_; }

 private:
  std::optional<SeenFault> fault_;
  std::vector<SeenNumber> numbers_;
  std::vector<SeenWarning> time_limits_;
  std::string subject_;
  std::vector<const char*> candidates_;
  bool last_no_match_ = false;
  const char* last_subject_ = nullptr;
};

// The observer of the copies on which a statement is run again: it only lets faults end it.
class QuietObserver final : public StatementObserver {
 public:
  void fault(const Compilation&, Fault, const char*) override {}
  void number_read(std::size_t, std::size_t, std::size_t) override {}
  void no_match(const char*, std::span<const char* const>, bool) override {}
  void time_limit(const char*) override {}
};

// The compilation as it stood when the statement word had been read.
struct Snapshot {
  Head head;
  int pool_used;
  std::array<char, LINE_BUFFER_SIZE> line;
  std::array<char, LINE_BUFFER_SIZE> word;
  std::size_t line_pos;
  std::int64_t line_number;
  char comment_char;
};

Snapshot snapshot_of(const Compilation& c) {
  Snapshot s;
  s.head = head_of(c.parameters.record);
  s.pool_used = c.parameters.pool_used;
  std::memcpy(s.line.data(), c.reader.line_buffer.get(), LINE_BUFFER_SIZE);
  std::memcpy(s.word.data(), c.reader.word_buffer.get(), LINE_BUFFER_SIZE);
  s.line_pos = c.reader.line_pos;
  s.line_number = c.reader.line_number;
  s.comment_char = c.reader.comment_char;
  return s;
}

// The head bytes that no statement may find changed: the version, the level of each class (by
// which define finds its entry), and the message attributes (which accumulate).
std::bitset<HEAD_SIZE> bytes_read_by_statements() {
  std::bitset<HEAD_SIZE> kept;
  kept.set(0);
  for (std::size_t k = 0; k < CLASS_COUNT; ++k) {
    kept.set(CLASSES_OFFSET + k * CLASS_ENTRY_SIZE);
    kept.set(CLASSES_OFFSET + k * CLASS_ENTRY_SIZE + 1);
  }
  for (std::size_t i = 0x01E; i < 0x022; ++i) kept.set(i);
  return kept;
}

// The full words of the vocabulary that hold a character that ends a word.
std::vector<std::string> punctuated_words() {
  std::vector<std::string> words;
  for (const VocabularyTable& table : every_keyword_table()) {
    for (const VocabularyWord& word : table.words) {
      for (const char ch : word.full_word) {
        if (is_word_char(ch)) continue;
        words.push_back(word.full_word);
        break;
      }
    }
  }
  return words;
}

// The tables that every check uses, made once.
const std::vector<Setting>& the_settings() {
  static const std::vector<Setting> settings = every_setting();
  return settings;
}
const std::array<int, HEAD_SIZE>& the_owners() {
  static const std::array<int, HEAD_SIZE> owners = setting_of_each_byte(the_settings());
  return owners;
}
const std::vector<std::string>& the_punctuated_words() {
  static const std::vector<std::string> words = punctuated_words();
  return words;
}

// When a setting was last given.
struct Given {
  std::int64_t line;
  std::size_t column;
  std::string value;      // its head bytes, and its text
  std::size_t text_size;  // the bytes that its text takes in the pool
};

// The check of one control file.
class Checker {
 public:
  Checker(Compilation& c, Compilation& copy, const TextReader& text, FilePositions& positions,
          CheckReport& report)
      : c_(c),
        copy_(copy),
        text_(text),
        positions_(positions),
        report_(report),
        settings_(the_settings()),
        owner_(the_owners()),
        given_(settings_.size()),
        kept_(bytes_read_by_statements()),
        punctuated_words_(the_punctuated_words()) {
    c_.observer = &observer_;
    copy_.observer = &quiet_;
  }

  // Checks the line just read: true when the check goes on with the next piece, false when the
  // rest of the physical line is to be passed over.
  bool check_line(std::size_t length) {
    piece_length_ = length;
    warn_about_long_line();
    observer_.begin_statement();
    std::optional<Snapshot> before;
    try {
      if (!read_statement_word(c_, text_)) return true;
      before = snapshot_of(c_);
      dispatch_statement(c_);
    } catch (const StatementFailed&) {
      report_fault();
      return false;
    }
    check_statement(*before);
    return true;
  }

 private:
  char* line() { return c_.reader.line_buffer.get(); }

  void add(DiagnosticKind kind, std::size_t pos, std::string text) {
    add_at(kind, positions_.line(), positions_.column(pos), std::move(text));
  }
  void add_at(DiagnosticKind kind, std::int64_t line, std::size_t column, std::string text) {
    if (kind == DiagnosticKind::error) report_.failed = true;
    report_.diagnostics.push_back({line, column, kind, std::move(text)});
  }

  std::string comment_character_name() const {
    const char comment = c_.reader.comment_char;
    if (comment == 0) return any_comment_character;
    return formatted(comment_character_format, quoted(std::string(1, comment)).c_str());
  }

  // A piece that goes on with a line of more than 126 characters is read as a line of its own:
  // worth a word unless it holds only blanks, or a comment.
  void warn_about_long_line() {
    if (!positions_.continues_line()) return;
    const std::size_t pos = first_non_blank(line());
    const char first = line()[pos];
    if (first == '\0' || first == c_.reader.comment_char) return;
    add(DiagnosticKind::warning, 0,
        formatted(long_line_format, quoted(rest_from(line(), pos)).c_str()));
  }

  void report_fault() {
    if (!observer_.seen_fault()) return;
    const SeenFault& fault = *observer_.seen_fault();
    std::string message = message_of(fault.fault);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // The detail of a character that did not decode is the line as the file has it, already the
    // host's.
    const bool foreign = fault.fault == Fault::foreign_character;
    const std::size_t pos = foreign ? piece_length_ : fault.pos;
    const std::string detail = foreign ? shown(fault.detail) : quoted(fault.detail);
    std::string text = formatted(fault_format, message.c_str(), detail.c_str());
    if (!fault.suggestion.empty()) {
      text += formatted(suggestion_format, quoted(fault.subject).c_str(), fault.suggestion.c_str());
    }
    add(DiagnosticKind::error, pos, text);
    if (fault.fault == Fault::file_not_found) explain_missing_file(fault);
  }

  // Where the host looked for a display file that a uses statement names.
  void explain_missing_file(const SeenFault& fault) {
    const std::string& name = fault.detail;
    if (const auto path = platform::host_path(name, platform::NameCharacters::dos)) {
      add(DiagnosticKind::note, fault.pos, formatted(looked_for_format, path->c_str()));
    } else if (name.size() >= 2 && name[1] == ':') {
      const char drive =
          static_cast<char>(name[0] >= 'a' && name[0] <= 'z' ? name[0] - 32 : name[0]);
      add(DiagnosticKind::note, fault.pos, formatted(no_drive_format, drive, drive));
    }
  }

  // The head bytes that the statement wrote, whether it changed them or not: it is run again on
  // two copies of the compilation as it stood, whose head bytes are all changed in two different
  // ways (those that statements read excepted). A byte that the statement writes differs
  // afterwards from its changed value in at least one of the copies.
  std::bitset<HEAD_SIZE> written_bytes(const Snapshot& before) {
    std::bitset<HEAD_SIZE> written;
    for (const std::uint8_t mask : {std::uint8_t{0x55}, std::uint8_t{0xAA}}) {
      Head changed = before.head;
      for (std::size_t i = 0; i < HEAD_SIZE; ++i) {
        if (!kept_[i]) changed[i] = static_cast<std::uint8_t>(changed[i] ^ mask);
      }
      copy_.parameters.record = decode_head(changed);
      copy_.parameters.pool_used = before.pool_used;
      std::memcpy(copy_.reader.line_buffer.get(), before.line.data(), LINE_BUFFER_SIZE);
      std::memcpy(copy_.reader.word_buffer.get(), before.word.data(), LINE_BUFFER_SIZE);
      copy_.reader.line_pos = before.line_pos;
      copy_.reader.line_number = before.line_number;
      copy_.reader.comment_char = before.comment_char;
      try {
        dispatch_statement(copy_);
      } catch (const StatementFailed&) {
      }
      const Head after = head_of(copy_.parameters.record);
      for (std::size_t i = 0; i < HEAD_SIZE; ++i) {
        if (after[i] != changed[i]) written.set(i);
      }
    }
    return written;
  }

  std::string text_of(StringSlot slot) const {
    const std::uint16_t offset = c_.parameters.record.slot(slot);
    return reinterpret_cast<const char*>(c_.parameters.pool.data() + offset);
  }

  void check_statement(const Snapshot& before) {
    const std::bitset<HEAD_SIZE> written = written_bytes(before);
    std::vector<std::size_t> touched;
    for (std::size_t i = 0; i < HEAD_SIZE; ++i) {
      if (!written[i] || owner_[i] < 0) continue;
      const auto s = static_cast<std::size_t>(owner_[i]);
      if (touched.empty() || touched.back() != s) touched.push_back(s);
    }
    const Head head = head_of(c_.parameters.record);
    const std::size_t statement_pos = before.line_pos - std::strlen(before.word.data());
    const Setting* text_setting = nullptr;
    const Setting* number_setting = nullptr;
    for (const std::size_t s : touched) {
      const Setting& setting = settings_[s];
      if (setting.slot) text_setting = &setting;
      if (!setting.slot && !setting.is_flag && number_setting == nullptr) {
        number_setting = &setting;
      }
      note_given(s, head, statement_pos);
    }
    const bool number_ends_early = check_numbers(number_setting, head);
    for (const SeenWarning& warning : observer_.time_limits()) {
      add(DiagnosticKind::warning, warning.pos, formatted(time_limit_format, warning.text.c_str()));
    }
    if (text_setting != nullptr) check_text(*text_setting);
    if (!number_ends_early) check_words_left_over(before, text_setting != nullptr, touched);
  }

  // A setting given again with another value: the later statement wins.
  void note_given(std::size_t s, const Head& head, std::size_t statement_pos) {
    const Setting& setting = settings_[s];
    std::string value;
    std::size_t text_size = 0;
    if (!setting.slot) {
      for (const std::size_t byte : setting.bytes) value += static_cast<char>(head[byte]);
    } else {
      // The slot's offset changes with every text: the value is the method, if any, and the text.
      if (setting.bytes.size() > 2) value += static_cast<char>(head[setting.bytes.front()]);
      const std::string text = text_of(*setting.slot);
      value += text;
      text_size = text.size() + 1;
    }
    std::optional<Given>& given = given_[s];
    if (given && !setting.is_flag && given->value != value) {
      const auto earlier = static_cast<long long>(given->line);
      add(DiagnosticKind::warning, statement_pos,
          setting.slot
              ? formatted(given_again_text_format, setting.name.c_str(), earlier, given->text_size)
              : formatted(given_again_format, setting.name.c_str(), earlier));
      add_at(DiagnosticKind::note, given->line, given->column,
             formatted(given_earlier_format, setting.name.c_str(),
                       static_cast<long long>(positions_.line())));
    }
    given = Given{positions_.line(), positions_.column(statement_pos), std::move(value), text_size};
  }

  // The numbers of the statement: from a comment, cut short by other characters, or too large
  // for their setting. Returns whether a number ended before the characters that follow it.
  bool check_numbers(const Setting* setting, const Head& head) {
    const char* const text = line();
    const char comment = c_.reader.comment_char;
    bool ends_early = false;
    for (const SeenNumber& n : observer_.numbers()) {
      const std::string digits(text + n.digits, n.end - n.digits);
      if (comment != 0 && std::memchr(text + n.from, comment, n.digits - n.from) != nullptr) {
        add(DiagnosticKind::warning, n.digits,
            formatted(number_from_comment_format, digits.c_str(),
                      comment_character_name().c_str()));
      }
      const char next = text[n.end];
      if (next != '\0' && !is_white(next) && next != comment) {
        std::size_t end = n.end;
        while (text[end] != '\0' && !is_white(text[end]) && text[end] != comment) ++end;
        add(DiagnosticKind::warning, n.end,
            formatted(number_ends_format, quoted(std::string(1, next)).c_str(), digits.c_str(),
                      quoted(std::string(text + n.end, end - n.end)).c_str()));
        ends_early = true;
      }
      if (setting != nullptr) check_number_size(*setting, head, digits, n.digits);
    }
    return ends_early;
  }

  void check_number_size(const Setting& setting, const Head& head, const std::string& digits,
                         std::size_t pos) {
    std::uint64_t value = 0;
    for (const char d : digits) value = std::min<std::uint64_t>(value * 10 + (d - '0'), 1u << 20);
    const std::size_t first = setting.bytes.front();
    if (setting.bytes.size() == 1) {
      if (value <= 255) return;
      add(DiagnosticKind::warning, pos,
          formatted(number_8_bits_format, digits.c_str(), setting.name.c_str(), head[first]));
    } else {
      if (value <= 32767) return;
      const auto stored = static_cast<std::int16_t>(head[first] | head[first + 1] << 8);
      add(DiagnosticKind::warning, pos,
          formatted(number_16_bits_format, digits.c_str(), setting.name.c_str(), stored));
    }
  }

  // The text that the statement stored, at the reading position on its line: a comment in it, or
  // UTF-8 in a file that does not say it is UTF-8.
  void check_text(const Setting& setting) {
    const char* const text = line() + c_.reader.line_pos;
    const std::string stored = text_of(*setting.slot);
    const char comment = c_.reader.comment_char;
    for (std::size_t i = 0; comment != 0 && text[i] != '\0'; ++i) {
      if (text[i] != comment) continue;
      if (!setting.is_name && i > 0 && !is_white(text[i - 1])) continue;
      const char* format = comment_in_text_format;
      if (i == 0 && setting.is_name) {
        format = comment_for_name_format;
      } else if (setting.is_name && setting.slot != StringSlot::log_file) {
        format = comment_in_name_format;
      }
      add(DiagnosticKind::warning, c_.reader.line_pos + i,
          formatted(format, comment_character_name().c_str(), quoted(stored).c_str()));
      break;
    }
    if (positions_.has_byte_order_mark()) return;
    const std::string_view view(text);
    for (std::size_t i = 0; i < view.size(); ++i) {
      const std::size_t length = utf8_sequence_length(view.substr(i));
      if (length == 0) continue;
      const std::string_view character = view.substr(i, length);
      add(DiagnosticKind::warning, c_.reader.line_pos + i,
          formatted(utf8_format, std::string(character).c_str(),
                    platform::dos_text_in_utf8(character).c_str()));
      break;
    }
  }

  // A full word that goes on past the letters of the word read ("pre-register" after "pre") is
  // read as far as it goes: the reading position that follows the word read moves behind it.
  std::size_t past_full_word(const char* line, std::size_t pos) const {
    const char* const word = c_.reader.word_buffer.get();
    const std::size_t length = std::strlen(word);
    if (length == 0 || length > pos) return pos;
    const std::size_t start = pos - length;
    for (const std::string& full : punctuated_words_) {
      if (full.compare(0, length, word) != 0 || full.size() <= length) continue;
      std::size_t i = length;
      while (i < full.size() && lower_case(line[start + i]) == full[i]) ++i;
      if (i == full.size()) return start + i;
    }
    return pos;
  }

  // Words that follow what the statement reads are never read.
  void check_words_left_over(const Snapshot& before, bool stored_text,
                             const std::vector<std::size_t>& touched) {
    const char* const now = line();
    const std::size_t pos = c_.reader.line_pos;
    std::size_t end = pos;
    const Keyword<Statement>* statement = find_row(statement_words, before.word.data());
    if (stored_text) {
      end = pos + std::strlen(now + pos);
    } else if (statement != nullptr && statement->action == parse_date) {
      if (const auto* style = find_row(date_styles, now + pos)) {
        end = pos + std::min<std::size_t>(style->match_length, std::strlen(now + pos));
      }
    }
    const char* const was = before.line.data();
    end = past_full_word(was, end);
    while (is_white(was[end])) ++end;
    const char first = was[end];
    const char comment = c_.reader.comment_char;
    if (first == '\0' || first == comment || (comment == 0 && is_punctuation(first))) return;
    const std::string rest = quoted(rest_from(was, end));
    if (end > 0 && pos == before.line_pos && !stored_text && statement != nullptr) {
      for (const std::size_t s : touched) {
        const Setting& setting = settings_[s];
        if (!setting.is_flag || setting.name != statement->full_word) continue;
        add(DiagnosticKind::warning, end,
            formatted(flag_words_format, setting.name.c_str(), rest.c_str(), setting.switched_on));
        return;
      }
    }
    add(DiagnosticKind::warning, end,
        formatted(words_left_format, rest.c_str(), comment_character_name().c_str()));
  }

  Compilation& c_;
  Compilation& copy_;
  const TextReader& text_;
  FilePositions& positions_;
  std::size_t piece_length_ = 0;
  CheckReport& report_;
  CheckObserver observer_;
  QuietObserver quiet_;
  const std::vector<Setting>& settings_;
  const std::array<int, HEAD_SIZE>& owner_;
  std::vector<std::optional<Given>> given_;
  std::bitset<HEAD_SIZE> kept_;
  const std::vector<std::string>& punctuated_words_;
};

}  // namespace

CheckReport check_control_source(ByteSource& source) {
  CheckReport report;
  const auto c = std::make_unique<Compilation>();
  const auto copy = std::make_unique<Compilation>();
  if (!start_compilation(*c) || !start_compilation(*copy)) {
    report.diagnostics.push_back(
        {0, 0, DiagnosticKind::error, platform::error_description(ENOMEM)});
    report.failed = true;
    return report;
  }
  KeepingSource bytes(source);
  TextReader text(bytes);
  FilePositions positions(bytes);
  Checker checker(*c, *copy, text, positions, report);
  while (!text.at_end()) {
    const std::size_t length = read_line(*c, text);
    if (text.error() != 0) {
      report.diagnostics.push_back(
          {0, 0, DiagnosticKind::error, platform::error_description(text.error())});
      report.failed = true;
      break;
    }
    positions.follow_piece(length);
    if (checker.check_line(length)) continue;
    while (!positions.ends_line() && !text.at_end()) {
      positions.follow_piece(read_line(*c, text));
      if (text.error() != 0) break;
    }
  }
  return report;
}

std::string format_diagnostic(const std::string& file, const Diagnostic& diagnostic) {
  static constexpr const char* kinds[] = {"error", "warning", "note"};
  const char* const kind = kinds[static_cast<std::size_t>(diagnostic.kind)];
  if (diagnostic.line == 0) {
    return formatted("%s: %s: %s\n", file.c_str(), kind, diagnostic.text.c_str());
  }
  return formatted("%s:%lld:%zu: %s: %s\n", file.c_str(), static_cast<long long>(diagnostic.line),
                   diagnostic.column, kind, diagnostic.text.c_str());
}

int run_check(const std::string& base) {
  // The uses statements look up many display files in the same few folders.
  const platform::RememberedFolders folders;
  const std::string name = control_file_name(base);
  FoundControlFile found;
  CheckReport report;
  std::string file;
  if (const int error = open_control_file(name, found)) {
    file = platform::host_path(name).value_or(name);
    report.diagnostics.push_back({0, 0, DiagnosticKind::error, platform::error_description(error)});
    report.failed = true;
  } else {
    file = platform::host_path(found.name).value_or(found.name);
    ControlFileSource source(found.file);
    report = check_control_source(source);
  }
  for (const Diagnostic& diagnostic : report.diagnostics) {
    if (platform::write_to_stream(platform::Stream::output, format_diagnostic(file, diagnostic))) {
      return 1;
    }
  }
  if (platform::flush_stream(platform::Stream::output) != 0) return 1;
  return report.failed ? 1 : 0;
}

}  // namespace tarn
