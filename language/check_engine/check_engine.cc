// The check of a control file: the compile's own line loop and statement handlers, run with an
// observer. A fault ends its statement instead of the run, and the check goes on with the next
// physical line; after each statement that succeeds, what it set (by the record of origins) is
// compared with what the sysop probably meant. Each finding goes to the sink as soon as it is
// known.
#include "language/check_engine/check_engine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/code_words.h"
#include "common/text_bytes.h"
#include "language/char_class.h"
#include "language/check_engine/after_the_end.h"
#include "language/check_engine/check_messages.h"
#include "language/check_engine/display_checks.h"
#include "language/check_engine/given_again.h"
#include "language/check_engine/line_text.h"
#include "language/check_engine/row_facts.h"
#include "language/check_engine/statement_observer.h"
#include "language/dispatcher.h"
#include "language/positions.h"
#include "language/reader.h"
#include "language/report_text.h"
#include "language/vocabulary.h"
#include "platform/code_page.h"
#include "platform/platform.h"

namespace tarn {
namespace {

// The check's pieces from the files beside this one.
using check_engine::CheckObserver;
using check_engine::explain_missing_file;
using check_engine::first_non_blank;
using check_engine::GivenValues;
using check_engine::NotedDisplayFiles;
using check_engine::NumberRead;
using check_engine::past_white;
using check_engine::PunctuatedWords;
using check_engine::quoted_text;
using check_engine::rest_from;
using check_engine::RowFacts;
using check_engine::ScreenChecks;
using check_engine::setting_name;
using check_engine::statement_after_the_end;
using check_engine::StatementFindings;
using check_engine::StatementPlace;
using check_engine::the_punctuated_words;
using check_engine::the_row_facts;
using check_engine::value_as_written;

// The check of one control file.
class Checker {
 public:
  Checker(Compilation& c, const TextReader& text, const PiecePlaces& positions,
          const CheckOptions& options, FindingSink& sink, CheckResult& result)
      : c_(c),
        text_(text),
        positions_(positions),
        form_(options.texts),
        traps_(options.traps),
        sink_(sink),
        result_(result),
        observer_(options.observer),
        punctuated_(the_punctuated_words()),
        display_files_(options.display_files),
        screens_(options.traps ? options.screens : nullptr, options.texts) {
    c_.observer = &observer_;
    c_.sink = &compile_findings_;
    c_.origins = &result_.origins;
    c_.display_files = screens_.looks_at_screens() ? &display_files_ : options.display_files;
  }

  // Checks the line just read: true when the check goes on with the next piece, false when the
  // rest of the physical line is to be passed over.
  bool check_line(std::size_t length) {
    piece_length_ = length;
    if (traps_) {
      warn_about_long_line();
      look_for_hidden_text();
    }
    std::size_t statement_pos = 0;
    StatementWord word;
    try {
      // A blank line or a comment leaves nothing of a statement behind.
      const Keyword<Statement>* row = carry_out_line(c_, text_, word);
      if (row == nullptr) return true;
      statement_ = row;
    } catch (const StatementFailed&) {
      statement_read_ = statement_read_ || word.read;
      report_fault();
      end_statement();
      return false;
    }
    statement_read_ = true;
    statement_pos = word.begin;
    word_end_ = word.end;
    record_statement(statement_pos);
    if (observer_.has_outer()) observer_.statement_done(c_, record_);
    if (traps_) check_statement(observer_.line_as_read(line()), statement_pos);
    end_statement();
    return true;
  }

 private:
  // What a statement left behind (the numbers and words it told of, the compile's findings, the
  // values it set) is let go once it is checked, so that lines without a statement cost nothing.
  void end_statement() {
    if (screens_.looks_at_screens() && display_files_.found()) display_files_.forget();
    observer_.end_statement();
    compile_findings_.findings.clear();
    result_.origins.pending_count = 0;
  }

  char* line() { return c_.reader.line_buffer.data(); }

  std::string quoted(std::string_view text) const { return quoted_text(form_, text); }

  void add(FindingKind kind, std::size_t pos, std::string text) {
    add_at(kind, positions_.line, positions_.column(pos), std::move(text));
  }
  void add_at(FindingKind kind, std::int64_t line, std::size_t column, std::string text) {
    Finding finding = finding_of(kind);
    finding.place = {line, column, column};
    finding.compile_line = c_.reader.line_number;
    finding.message = std::move(text);
    finding.comment_char = c_.reader.comment_char;
    emit(std::move(finding));
  }
  void emit(Finding finding) {
    if (finding.severity == Severity::error) result_.failed = true;
    sink_.add(finding);
  }

  // The statement's places turned into the file's offsets and entered as the last origin of each
  // setting it set; and, for a caller that wants it, the statement's record, whose first
  // `set_count` values count.
  void record_statement(std::size_t statement_pos) {
    if (positions_.piece_is_plain()) {
      record_statement_at(positions_.plain_offsets(), statement_pos);
    } else {
      record_statement_at(positions_, statement_pos);
    }
  }

  // `at` turns places on the line into offsets: the piece's own positions, or, for a plain piece,
  // a local copy of its start and length, which the stores into the origins cannot alias.
  template <typename Offsets>
  void record_statement_at(const Offsets& at, std::size_t statement_pos) {
    Origins& origins = result_.origins;
    const std::size_t count = origins.pending_count;
    // Only the first `count` are set and read: left unset, as zeroing them costs a store each.
    struct Span {
      std::uint64_t begin;
      std::uint64_t end;
    };
    std::array<Span, MOST_SET_BY_ONE_STATEMENT> spans;
    std::uint64_t statement_begin = at.offset(statement_pos);
    std::uint64_t statement_end = at.offset_behind(word_end_);
    for (std::size_t i = 0; i < count; ++i) {
      const ByteSpan span = value_span(at, origins.pending[i]);
      spans[i] = {span.begin, span.end};
      statement_end = std::max(statement_end, spans[i].end);
    }
    const std::int64_t line = positions_.line;
    const std::uint64_t line_start = positions_.line_start;
    for (std::size_t i = 0; i < count; ++i) {
      const PendingValue& value = origins.pending[i];
      SettingOrigin& origin = origins.settings[value.setting];
      ValueOrigin& last = origin.last;
      origin.before = {last.line, last.line_start, last.statement};
      last.line = line;
      last.line_start = line_start;
      last.statement.begin = statement_begin;
      last.statement.end = statement_end;
      last.value.begin = spans[i].begin;
      last.value.end = spans[i].end;
      last.pool_offset = value.pool_offset;
      last.pool_size = value.pool_size;
    }
    if (!observer_.has_outer()) return;
    StatementRecord& record = record_;
    record.set_count = count;
    record.line = line;
    record.compile_line = c_.reader.line_number;
    record.line_start = line_start;
    record.statement.begin = statement_begin;
    record.statement.end = statement_end;
    for (std::size_t i = 0; i < count; ++i) {
      const PendingValue& value = origins.pending[i];
      SetValue& set = record.set[i];
      set.setting = value.setting;
      set.value.begin = spans[i].begin;
      set.value.end = spans[i].end;
      set.pool_offset = value.pool_offset;
      set.pool_size = value.pool_size;
    }
  }

  // Where a value that the statement set lies in the file. An empty value lies just behind what
  // comes before it, never among the line end's bytes.
  template <typename Offsets>
  static ByteSpan value_span(const Offsets& at, const PendingValue& value) {
    if (value.end > value.begin) return {at.offset(value.begin), at.offset_behind(value.end)};
    const std::uint64_t behind = at.offset_behind(value.begin);
    return {behind, behind};
  }

  std::string comment_character_name() const {
    const char comment = c_.reader.comment_char;
    if (comment == 0) return any_comment_character;
    return formatted(comment_character_format, quoted(std::string(1, comment)).c_str());
  }

  bool reads_as_statement(std::string_view text) const {
    return check_engine::reads_as_statement(text, c_.reader.comment_char);
  }

  // A control character ends what the reader reads of a line, and a NUL may be a sign of damage:
  // the first that hides text worth a word, and every NUL, counted.
  void look_for_hidden_text() {
    if (!positions_.piece_is_plain()) look_for_hidden_text_in_piece();
  }

  [[gnu::noinline]] void look_for_hidden_text_in_piece() {
    const char* const text = line();
    std::size_t end = piece_length_;
    if (positions_.ends_line && end > 0) --end;  // the line end, which is no control character
    std::size_t hidden_at = end;
    for (const char* nul = static_cast<const char*>(std::memchr(text, '\0', end)); nul != nullptr;
         nul = static_cast<const char*>(std::memchr(nul + 1, '\0', end - (nul + 1 - text)))) {
      const auto pos = static_cast<std::size_t>(nul - text);
      if (hidden_at == end) hidden_at = pos;
      if (positions_.byte_at(pos) != 0) continue;
      if (nul_count_++ == 0) first_nul_ = {positions_.line, positions_.column(pos)};
      if (pos + 1 >= end) break;
    }
    if (hidden_at == end) return;
    std::string rest;
    for (std::size_t i = hidden_at + 1; i < end; ++i) {
      rest += text[i] != '\0' ? text[i] : static_cast<char>(positions_.byte_at(i));
    }
    if (!reads_as_statement(rest)) return;
    hidden_ = true;
    const char control = static_cast<char>(positions_.byte_at(hidden_at));
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    rest.erase(0, rest.find_first_not_of(' '));
    add(FindingKind::hidden_text, hidden_at,
        formatted(hidden_text_format, shown(std::string(1, control)).c_str(),
                  quoted(rest).c_str()));
  }

 public:
  // What only the end of the file tells: text after a Ctrl-Z that ends it, the NUL bytes, and a
  // file that hid its text from every statement.
  void finish(ByteSource& rest_of_file) {
    check_rates_against_baud();
    if (text_.ended_by_ctrl_z_at(positions_.end_offset())) look_after_the_end(rest_of_file);
    if (nul_count_ > 0) {
      add_at(FindingKind::nul_bytes, first_nul_.line, first_nul_.column,
             formatted(nul_bytes_format, static_cast<unsigned long long>(nul_count_)));
    }
    if (!statement_read_ && (hidden_ || nul_count_ > 0)) {
      add_at(FindingKind::nothing_read, 0, 0, nothing_read_format);
    }
  }

 private:
  // The first line after the Ctrl-Z that would be a statement is warned about.
  void look_after_the_end(ByteSource& rest_of_file) {
    const std::int64_t line = positions_.end_line();
    const std::size_t column = positions_.end_column();
    const std::optional<std::string> statement =
        statement_after_the_end(text_.after_ctrl_z(), rest_of_file, c_.reader.comment_char);
    if (!statement) return;
    hidden_ = true;
    add_at(FindingKind::hidden_after_end, line, column,
           formatted(hidden_after_end_format, quoted(*statement).c_str()));
  }

  // A piece that goes on with a line of more than 126 characters is read as a line of its own:
  // worth a word unless it holds only blanks, or a comment.
  void warn_about_long_line() {
    if (positions_.continues_line()) warn_about_piece_of_long_line();
  }

  [[gnu::noinline]] void warn_about_piece_of_long_line() {
    const std::size_t pos = first_non_blank(line());
    const char first = line()[pos];
    if (first == '\0' || first == c_.reader.comment_char) return;
    add(FindingKind::long_line, 0,
        formatted(long_line_format, quoted(rest_from(line(), pos)).c_str()));
  }

  void report_fault() {
    for (Finding& finding : compile_findings_.findings) {
      if (finding.severity == Severity::error) report_error(finding);
    }
  }

  void report_error(Finding& finding) {
    std::size_t pos = finding.piece_column - 1;
    // A text that matched no row (a date style) is at fault where it begins.
    if (observer_.last_no_match() && observer_.last_subject() != c_.reader.word_buffer.data()) {
      pos = c_.reader.line_pos;
    }
    if (observer_.last_no_match()) {
      finding.subject = observer_.subject();
      const bool word_read = observer_.last_subject() == c_.reader.word_buffer.data();
      finding.subject_column = positions_.column(word_read ? c_.reader.read_begin : pos);
      suggest_word(finding);
    }
    std::string message = finding.message;
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // The detail of a character that did not decode is the line as the file has it, already the
    // host's.
    const bool foreign = is_fault(finding, Fault::foreign_character);
    if (foreign) pos = piece_length_;
    const std::string detail = foreign ? shown(finding.detail) : quoted(finding.detail);
    std::string text = formatted(fault_format, message.c_str(), detail.c_str());
    if (!finding.suggestion_text.empty()) text += " (" + finding.suggestion_text + ")";
    finding.message = std::move(text);
    const std::size_t column = positions_.column(pos);
    finding.place = {positions_.line, column, column};
    if (is_fault(finding, Fault::file_not_found)) {
      explain_missing_file(finding, finding.detail, form_);
    }
    if (foreign) note_comment_line(finding);
    emit(std::move(finding));
  }

  // The full word nearest to the finding's subject, and what the report says of it. A word that
  // the chart shows for another word of the table (`exec', the chart's name of `chain') is
  // likely that one: it is offered too, and the report says why.
  void suggest_word(Finding& finding) const {
    const std::string suggestion = nearest_word(finding.subject, observer_.candidates());
    if (suggestion.empty()) return;
    finding.suggestions.push_back(suggestion);
    finding.suggestion_text =
        formatted(suggestion_format, quoted(finding.subject).c_str(), suggestion.c_str());
    if (!is_fault(finding, Fault::method_expected)) return;
    for (const CodeWord& method : method_value_words) {
      std::string chart = method_chart_words[static_cast<std::size_t>(method.code)];
      while (!chart.empty() && chart.back() == ' ') chart.pop_back();
      if (ascii_lowered(chart) != ascii_lowered(finding.subject)) continue;
      if (method.word != suggestion) finding.suggestions.emplace_back(method.word);
      finding.suggestion_text += formatted(chart_word_format, method.word, chart.c_str());
      return;
    }
  }

  // The compile stops at a character that the DOS character set lacks before it looks at its
  // line; the check, which goes on, reads the line's start as the compile would without it: a
  // comment character it settles, and a comment, which the error's note names.
  void note_comment_line(Finding& finding) {
    const char* const text = line();
    const std::size_t pos = first_non_blank(text);
    const char first = text[pos];
    char& comment = c_.reader.comment_char;
    if (comment == 0 && is_punctuation(first)) comment = first;
    if (first == '\0' || first != comment) return;
    const std::size_t column = positions_.column(pos);
    finding.related.push_back(
        {{positions_.line, column, column}, entry_of(FindingKind::foreign_in_comment).texts[0]});
  }

  std::string text_of(StringSlot slot) const {
    const std::uint16_t offset = c_.parameters.record.slot(slot);
    return reinterpret_cast<const char*>(c_.parameters.pool.data() + offset);
  }

  void check_statement(const char* line_before, std::size_t statement_pos) {
    const Origins& origins = result_.origins;
    const Setting* text_setting = nullptr;
    const Setting* number_setting = nullptr;
    const RowFacts* number_facts = nullptr;
    for (std::size_t i = 0; i < origins.pending_count; ++i) {
      const std::size_t index = origins.pending[i].setting;
      const RowFacts& facts = facts_[index];
      // Flags and message attributes are passed over: neither holds a number or a text.
      if (facts.never_given_again) continue;
      const Setting* const setting = &catalogue_[index];
      if (facts.has_slot) text_setting = setting;
      if (facts.number && number_setting == nullptr) {
        number_setting = setting;
        number_facts = &facts;
      }
      note_given(facts, index);
    }
    const bool number_ends_early = check_numbers(number_setting, number_facts);
    if (statement_ == show_statement_ && origins.pending_count == 0) {
      check_show_areas(statement_pos);
    }
    if (!compile_findings_.findings.empty()) report_compile_warnings(number_setting);
    if (text_setting != nullptr) check_text(*text_setting);
    if (!number_ends_early) check_words_left_over(line_before, text_setting != nullptr);
    if (screens_.looks_at_screens() && display_files_.found()) {
      look_at_screen(*display_files_.found());
      display_files_.forget();
    }
  }

  // The display file that a uses statement found, looked at once, its warnings at the statement.
  [[gnu::noinline]] void look_at_screen(const std::string& dos_name) {
    const Origins& origins = result_.origins;
    const std::size_t pos = origins.pending_count > 0 ? origins.pending[0].begin : 0;
    const std::size_t column = positions_.column(pos);
    const StatementPlace at{
        {positions_.line, column, column}, c_.reader.line_number, c_.reader.comment_char};
    for (Finding& finding : screens_.look_at(dos_name, at)) emit(std::move(finding));
  }

  // The compile's own warnings about the statement (a time limit), where its value is not the
  // default. Kept out of the check of every statement, which rarely has one.
  [[gnu::noinline, gnu::cold]] void report_compile_warnings(const Setting* number_setting) {
    for (const Finding& warning : compile_findings_.findings) {
      if (warning.severity != Severity::warning) continue;
      if (number_setting != nullptr && setting_is_default(*number_setting)) continue;
      const std::size_t pos = observer_.numbers().empty() ? 0 : observer_.numbers().back().digits;
      add(warning.kind, pos, formatted(time_limit_format, warning.message.c_str()));
    }
  }

  // `show areas` sets nothing: after another show statement it leaves the naming on.
  void check_show_areas(std::size_t statement_pos) {
    const ValueOrigin& earlier =
        result_.origins.settings[setting_index(*find_setting("show_names"))].last;
    if (earlier.line == 0) return;
    add(FindingKind::show_areas_after_show, statement_pos,
        formatted(show_areas_format, static_cast<long long>(earlier.line)));
  }

  // Rates above the fastest the modem runs, once the file's last word on each is known.
  void check_rates_against_baud() {
    const Origins& origins = result_.origins;
    const Setting& baud = *find_setting("baud");
    if (origins.settings[setting_index(baud)].last.line == 0) return;
    const auto value_of_setting = [&](const Setting& setting) {
      return static_cast<std::int16_t>(field_bits(c_.parameters.record, setting.field.offset));
    };
    const std::int16_t fastest = value_of_setting(baud);
    for (const Setting& setting : settings_catalogue()) {
      if (!setting.capped_by_baud) continue;
      const std::string_view key = setting.key;
      const ValueOrigin& origin = origins.settings[setting_index(setting)].last;
      const std::int16_t value = value_of_setting(setting);
      if (origin.line == 0 || value <= fastest) continue;
      const auto column = static_cast<std::size_t>(origin.value.begin - origin.line_start) + 1;
      add_at(FindingKind::rate_above_baud, origin.line, column,
             formatted(rate_above_baud_format, setting_name(setting).c_str(), value, fastest,
                       key.ends_with(".logon_baud") ? no_caller_of_class : no_caller_reaches));
    }
  }

  // Whether a setting of the head holds the value that a compilation starts with.
  bool setting_is_default(const Setting& setting) const {
    if (setting.field.width == 0) return false;
    std::int32_t value = field_bits(c_.parameters.record, setting.field.offset);
    if (setting.field.width == 2 && setting.field.is_signed && value >= 0x8000) value -= 0x10000;
    return value == setting.default_value;
  }

  // A setting given again with another value: the later statement wins. Where it was given
  // before is the setting's origin before this statement, entered already.
  void note_given(const RowFacts& facts, std::size_t index) {
    const SettingOrigin& origin = result_.origins.settings[index];
    std::size_t earlier_text_size = 0;
    if (given_values_.note_given(c_.parameters, facts, index, origin, earlier_text_size)) {
      emit(GivenValues::given_again(catalogue_[index], origin, c_.reader, earlier_text_size));
    }
  }

  // The numbers of the statement: from a comment, cut short by other characters, or too large
  // for their setting. Returns whether a number ended before the characters that follow it.
  bool check_numbers(const Setting* setting, const RowFacts* facts) {
    const char* const text = line();
    const char comment = c_.reader.comment_char;
    bool ends_early = false;
    for (const NumberRead& n : observer_.numbers()) {
      const std::string_view digits(text + n.digits, n.end - n.digits);
      const bool from_comment =
          comment != 0 && std::find(text + n.from, text + n.digits, comment) != text + n.digits;
      if (from_comment) {
        ends_early = true;  // what follows is the comment's, not words left over
        report_number_from_comment(n);
      } else if (n.digits > 0 && text[n.digits - 1] == '-') {
        report_minus_sign(n);
      }
      const char next = text[n.end];
      // A number taken from a comment is one slip: what ends it is part of the comment.
      const bool cut_short = !from_comment && next != '\0' && !is_white(next) && next != comment;
      if (cut_short) {
        report_number_ends(n);
        ends_early = true;
      }
      if (setting == nullptr) continue;
      // The value as written, held at 2^20 (past any field), read once for both checks; up to
      // four digits, or five below 60000, it is what the compile read.
      std::uint64_t value = n.value;
      if (digits.size() > 5 || (digits.size() == 5 && digits[0] > '5')) {
        value = value_as_written(digits);
      }
      if (value > facts->largest) report_number_size(*setting, digits, n.digits);
      // One warning for one slip: a rate is judged only when its digits are read as written.
      if (facts->rate && !from_comment && !cut_short) check_rate(*setting, digits, n.digits, value);
    }
    return ends_early;
  }

  // The reports of the numbers, kept out of the check of every number, which rarely makes one.
  [[gnu::noinline, gnu::cold]] void report_number_from_comment(const NumberRead& n) {
    const std::string digits(line() + n.digits, n.end - n.digits);
    add(FindingKind::number_from_comment, n.digits,
        formatted(number_from_comment_format, digits.c_str(), comment_character_name().c_str()));
  }

  [[gnu::noinline, gnu::cold]] void report_minus_sign(const NumberRead& n) {
    const std::string digits(line() + n.digits, n.end - n.digits);
    add(FindingKind::minus_sign, n.digits - 1,
        formatted(minus_sign_format, digits.c_str(), digits.c_str()));
  }

  [[gnu::noinline, gnu::cold]] void report_number_ends(const NumberRead& n) {
    const char* const text = line();
    const char comment = c_.reader.comment_char;
    const std::string digits(text + n.digits, n.end - n.digits);
    std::size_t end = n.end;
    while (text[end] != '\0' && !is_white(text[end]) && text[end] != comment) ++end;
    add(FindingKind::number_ends, n.end,
        formatted(number_ends_format, quoted(std::string(1, text[n.end])).c_str(), digits.c_str(),
                  quoted(std::string(text + n.end, end - n.end)).c_str()));
  }

  // A rate that modems do not run at: often a dropped zero.
  void check_rate(const Setting& setting, std::string_view digits, std::size_t pos,
                  std::uint64_t value) {
    if (digits.size() > 5) return;
    if (value > 32767 || is_modem_rate(static_cast<long>(value))) return;
    report_not_a_rate(setting, digits, pos, static_cast<long>(value));
  }

  [[gnu::noinline, gnu::cold]] void report_not_a_rate(const Setting& setting,
                                                      std::string_view digits, std::size_t pos,
                                                      long value) {
    Finding finding = finding_of(FindingKind::not_a_modem_rate);
    long meant = 0;
    for (long more = value * 10; value > 0 && more <= 19200; more *= 10) {
      if (is_modem_rate(more)) {
        meant = more;
        break;
      }
    }
    const std::string name = setting_name(setting);
    std::string text = formatted(not_a_rate_format, value, name.c_str(), value);
    if (meant != 0) {
      text += formatted(rate_meant_format, meant);
      finding.suggestions.push_back(std::to_string(meant));
      finding.subject = digits;
    }
    const std::size_t column = positions_.column(pos);
    finding.place = {positions_.line, column, positions_.column(pos + digits.size())};
    finding.compile_line = c_.reader.line_number;
    finding.comment_char = c_.reader.comment_char;
    finding.message = std::move(text);
    emit(std::move(finding));
  }

  [[gnu::noinline, gnu::cold]] void report_number_size(const Setting& setting,
                                                       std::string_view digits, std::size_t pos) {
    const std::uint16_t bits = field_bits(c_.parameters.record, setting.field.offset);
    if (setting.field.width == 1) {
      add(FindingKind::number_8_bits, pos,
          formatted(number_8_bits_format, std::string(digits).c_str(),
                    setting_name(setting).c_str(), bits));
    } else {
      const auto stored = static_cast<std::int16_t>(bits);
      add(FindingKind::number_16_bits, pos,
          formatted(number_16_bits_format, std::string(digits).c_str(),
                    setting_name(setting).c_str(), stored));
    }
  }

  // The text that the statement stored, at the reading position on its line: a comment in it, or
  // UTF-8 in a file that does not say it is UTF-8.
  void check_text(const Setting& setting) {
    const char* const text = line() + c_.reader.line_pos;
    const std::string stored = text_of(*slot_of(setting));
    const char comment = c_.reader.comment_char;
    const bool is_name = setting.kind == SettingKind::file_name;
    for (std::size_t i = 0; comment != 0 && text[i] != '\0'; ++i) {
      if (text[i] != comment || belongs_to_text(text, i, is_name)) continue;
      const char* format = comment_in_text_format;
      if (i == 0 && is_name) {
        format = comment_for_name_format;
      } else if (is_name) {
        format = comment_in_name_format;
      }
      add(FindingKind::comment_in_text, c_.reader.line_pos + i,
          formatted(format, comment_character_name().c_str(), quoted(stored).c_str()));
      break;
    }
    if (positions_.has_byte_order_mark()) return;
    const std::string_view view(text);
    for (std::size_t i = 0; i < view.size(); ++i) {
      const auto* const at = reinterpret_cast<const std::uint8_t*>(view.data()) + i;
      const platform::Utf8Character decoded = platform::utf8_character(at, at + view.size() - i);
      if (decoded.state != platform::Utf8::whole || decoded.length == 1) continue;
      const std::size_t length = decoded.length;
      const std::string_view character = view.substr(i, length);
      // What the host shows, in the form of every DOS text of the report: outside UTF-8, the
      // file's own bytes.
      add(FindingKind::utf8_without_mark, c_.reader.line_pos + i,
          formatted(utf8_format, std::string(character).c_str(), quoted(character).c_str()));
      break;
    }
  }

  // Whether the comment character at `i` plainly belongs to the text: inside a word of a text that
  // is kept whole (`ATDT555;`), the colon of a drive at the start of a name (`C:\BOARD\`), or a
  // slash that begins a switch of a command (`/N1`).
  static bool belongs_to_text(const char* text, std::size_t i, bool is_name) {
    if (is_name) return i == 1 && text[i] == ':' && is_letter(text[0]);
    if (i > 0 && !is_white(text[i - 1])) return true;
    return text[i] == '/' && text[i + 1] != '\0' && !is_white(text[i + 1]);
  }

  // A full word that goes on past the letters of the word read ("pre-register" after "pre") is
  // read as far as it goes: the reading position that follows the word read moves behind it.
  std::size_t past_full_word(const char* line, std::size_t pos) const {
    const char next = lower_case(line[pos]);
    if (!punctuated_.follows[static_cast<unsigned char>(next)]) return pos;
    const char* const word = c_.reader.word_buffer.data();
    // An empty word begins no full word either.
    if (!punctuated_.begins[static_cast<unsigned char>(word[0])]) return pos;
    const std::size_t length = std::strlen(word);
    if (length > pos) return pos;
    const std::size_t start = pos - length;
    for (const std::string& full : punctuated_.words) {
      // The character behind the word, tried first, rules out nearly every full word.
      if (full.size() <= length || next != full[length]) continue;
      if (full.compare(0, length, word) != 0) continue;
      std::size_t i = length;
      while (i < full.size() && lower_case(line[start + i]) == full[i]) ++i;
      if (i == full.size()) return start + i;
    }
    return pos;
  }

  // Words that follow what the statement reads are never read.
  void check_words_left_over(const char* was, bool stored_text) {
    const char* const now = line();
    const std::size_t pos = c_.reader.line_pos;
    std::size_t end = pos;
    const Keyword<Statement>* statement = statement_;
    if (stored_text) {
      end = pos + std::strlen(now + pos);
    } else if (statement != nullptr && statement->compares_text &&
               result_.origins.pending_count > 0) {
      // The words of the style end where the value that the statement noted does.
      end = result_.origins.pending[0].end;
    }
    if (was[end] == '\0') return;  // most statements end their line
    end = past_full_word(was, end);
    end = past_white(was, end);
    const char first = was[end];
    const char comment = c_.reader.comment_char;
    if (first == '\0' || first == comment || (comment == 0 && is_punctuation(first))) return;
    report_words_left_over(was, end, stored_text);
  }

  // Kept out of the check of every statement, which rarely finds words left over.
  [[gnu::noinline, gnu::cold]] void report_words_left_over(const char* was, std::size_t end,
                                                           bool stored_text) {
    const std::size_t pos = c_.reader.line_pos;
    const Keyword<Statement>* statement = statement_;
    const char comment = c_.reader.comment_char;
    // What a comment already follows is no part of what is not read: the advice is for the words
    // before it.
    std::string unread = rest_from(was, end);
    if (const std::size_t at = comment == 0 ? std::string::npos : unread.find(comment);
        at != std::string::npos) {
      unread.erase(at);
      while (!unread.empty() && unread.back() == ' ') unread.pop_back();
    }
    const std::string rest = quoted(unread);
    if (end > 0 && pos == word_end_ && !stored_text && statement != nullptr) {
      // The flags that the statement set, in the order it set them.
      const Origins& origins = result_.origins;
      for (std::size_t i = 0; i < origins.pending_count; ++i) {
        const Setting* setting = &catalogue_[origins.pending[i].setting];
        if (setting->kind != SettingKind::flag || setting_name(*setting) != statement->full_word) {
          continue;
        }
        add(FindingKind::flag_words, end,
            formatted(flag_words_format, setting_name(*setting).c_str(), rest.c_str(),
                      setting->flag_phrase));
        return;
      }
    }
    add(FindingKind::words_not_read, end,
        formatted(words_left_format, rest.c_str(), comment_character_name().c_str()));
  }

  Compilation& c_;
  const TextReader& text_;
  const PiecePlaces& positions_;
  DosTextForm form_;
  bool traps_;
  FindingSink& sink_;
  CheckResult& result_;
  CheckObserver observer_;
  StatementFindings compile_findings_;
  std::size_t piece_length_ = 0;
  const Keyword<Statement>* statement_ = nullptr;  // the row of the statement being read
  const Keyword<Statement>* const show_statement_ = find_statement("show");
  std::size_t word_end_ = 0;  // where the statement word ends on the line
  StatementRecord record_;    // of the statement just read
  GivenValues given_values_;
  const std::array<RowFacts, SETTING_COUNT>& facts_ = the_row_facts();
  const Setting* const catalogue_ = settings_catalogue().data();
  const PunctuatedWords& punctuated_;
  NotedDisplayFiles display_files_;
  ScreenChecks screens_;
  bool statement_read_ = false;
  bool hidden_ = false;
  std::uint64_t nul_count_ = 0;
  FilePlace first_nul_;
};

// A finding about the file as a whole.
Finding file_finding(int error) {
  Finding finding = finding_of(FindingKind::read_failed);
  finding.message = platform::error_description(error);
  return finding;
}

}  // namespace

void check_control_source(ByteSource& source, const CheckOptions& options, FindingSink& sink,
                          CheckResult& result) {
  const auto c = std::make_unique<Compilation>();
  start_compilation(*c);
  TextReader text(source);
  text.track_places(options.traps);
  text.read_on_after_foreign_lines();
  const PiecePlaces& positions = text.places();
  Checker checker(*c, text, positions, options, sink, result);
  while (!text.at_end()) {
    const std::size_t length = read_line(*c, text);
    if (text.error() != 0) {
      sink.add(file_finding(text.error()));
      result.failed = true;
      break;
    }
    // The reader itself passes over the rest of a line that holds a character it cannot read.
    if (checker.check_line(length) || text.foreign_text()) continue;
    while (!positions.ends_line && !text.at_end()) {
      read_line(*c, text);
      if (text.error() != 0 || text.foreign_text()) break;
    }
  }
  if (options.traps && text.error() == 0) checker.finish(source);
  result.parameter_file = parameter_file_bytes(c->parameters);
  result.comment_char = c->reader.comment_char;
}

}  // namespace tarn
