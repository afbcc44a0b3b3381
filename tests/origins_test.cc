// The record of where each value came from: for a table of small control files, the line and the
// byte spans of the statement that last set each setting and of the one before, and every
// statement with the settings it set, as the check hands them to an observer.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "language/check_engine/check_engine.h"

namespace tarn {
namespace {

// Runs small control texts held in memory through the check and looks at what it records on the
// way. A helper wires up source, observer and findings sink, and hands back the result together
// with the statement records; two more look up a setting's origin by key and cut a byte span out
// of the control text. The tests then compare line numbers, spans as text, pool places and the
// observer's records with tables written out by hand. A last test replaces the disk with a list of
// names, to see which display files the check asks for and what it reports when one does not
// exist.
struct Checked {
  CheckResult result;
  std::vector<StatementRecord> statements;
};

// Keeps a copy of each record in the order the check hands them over, so that a test can go
// through them after the run.
class Statements final : public StatementObserver {
 public:
  void statement_done(const Compilation&, const StatementRecord& record) override {
    seen.push_back(record);
  }
  std::vector<StatementRecord> seen;
};

// The span only views the bytes of `control`, so the string has to live until the check returns.
// Findings go to a sink that no test reads; what these tests look at is in the result and the
// records.
Checked check(const std::string& control) {
  MemorySource source(
      std::span(reinterpret_cast<const std::uint8_t*>(control.data()), control.size()));
  Statements statements;
  CheckOptions options;
  // The options hold a pointer to the local observer, so it has to be set before the check runs
  // and the observer has to outlive that call.
  options.observer = &statements;
  FindingSink dropped;
  Checked checked;
  check_control_source(source, options, dropped, checked.result);
  checked.statements = statements.seen;
  return checked;
}

// Gives a reference into `checked`, which must therefore outlive it. The key has to be one the
// catalogue knows, since the result of the lookup is dereferenced at once.
const SettingOrigin& origin(const Checked& checked, const char* key) {
  return checked.result.origins.settings[setting_index(*find_setting(key))];
}

// The text of a span of the control file.
std::string text_of(const std::string& control, ByteSpan span) {
  // The end is exclusive: in "baud 2400" the value's span is 5 to 9, which gives four characters.
  // Offsets count from the first byte of the file, a byte-order mark included, so the statement
  // after a mark begins at 3.
  return control.substr(span.begin, span.end - span.begin);
}

struct Expected {
  const char* key;
  // Counted from 1; comments and blank lines count too.
  std::int64_t line;
  const char* statement;  // the statement's span, as text
  const char* value;      // the value's span, as text
  std::int64_t line_before;
};

// Only the settings listed are looked at; a statement may set others without failing the case.
struct Case {
  const char* name;
  std::string control;
  std::vector<Expected> expected;
};

// Some rows need a second look. A flag has no separate value, so its own word serves as the
// value's span. "trace" also becomes the last origin of "verbose", pushing the "verbose" line into
// the place before. "matrix ask" adds bits, yet its origin still names just the latest statement.
TEST(Origins, EachSettingKnowsTheStatementThatLastSetItAndTheOneBefore) {
  const std::vector<Case> cases = {
      {"a flag and a rate",
       "; a board\nsnoop\n  baud  2400 ; the modem\n",
       {{"snoop", 2, "snoop", "snoop", 0}, {"baud", 3, "baud  2400", "2400", 0}}},
      {"a setting given three times",
       "exit 40\nexit 50\r\nEXIT 60\n",
       {{"exit", 3, "EXIT 60", "60", 2}}},
      {"trace sets verbose too",
       "verbose\ntrace\n",
       {{"verbose", 2, "trace", "trace", 1}, {"trace", 2, "trace", "trace", 0}}},
      {"a text keeps the rest of its line",
       "sysop Morgan Tarnwell  \n",
       {{"sysop", 1, "sysop Morgan Tarnwell  ", "Morgan Tarnwell  ", 0}}},
      {"a file name ends at its first blank",
       "file system c:\\board\\ ; the folder\n",
       {{"file_system", 1, "file system c:\\board\\", "c:\\board\\", 0}}},
      {"a class limit",
       "define normal time 60\ndefine Normal cume 90\n",
       {{"classes.normal.time", 1, "define normal time 60", "60", 0},
        {"classes.normal.cume", 2, "define Normal cume 90", "90", 0}}},
      {"a method with its command",
       "outside run C:\\DOOR.BAT /N1\n",
       {{"outside", 1, "outside run C:\\DOOR.BAT /N1", "run C:\\DOOR.BAT /N1", 0}}},
      {"matrix bits that add up",
       "matrix ask crash\nmatrix ask private\n",
       {{"matrix_ask", 2, "matrix ask private", "private", 1}}},
      {"a modem word",
       "modem com2\nmodem dtr\n",
       {{"modem_port", 1, "modem com2", "com2", 0}, {"modem_busy", 2, "modem dtr", "dtr", 0}}},
      {"a value at the end of a CR LF line ends before its carriage return",
       "baud 2400\r\nsysop Ada Tarn\r\n",
       {{"baud", 1, "baud 2400", "2400", 0}, {"sysop", 2, "sysop Ada Tarn", "Ada Tarn", 0}}},
      {"a date's value is the words of its style, not a comment after them",
       "date dd mmm yy ; the short style\n",
       {{"date", 1, "date dd mmm yy", "dd mmm yy", 0}}},
      {"after a byte-order mark, the file's own bytes",
       "\xEF\xBB\xBFsysop J\xC3\xBCrgen\n",
       {{"sysop", 1, "sysop J\xC3\xBCrgen", "J\xC3\xBCrgen", 0}}},
  };
  for (const Case& test : cases) {
    const Checked checked = check(test.control);
    EXPECT_FALSE(checked.result.failed) << test.name;
    for (const Expected& e : test.expected) {
      const SettingOrigin& o = origin(checked, e.key);
      EXPECT_EQ(o.last.line, e.line) << test.name << ": " << e.key;
      // Comparing the text and not the offsets still shows a span that is one byte off at either
      // end, such as one that takes in a carriage return.
      EXPECT_EQ(text_of(test.control, o.last.statement), e.statement) << test.name << ": " << e.key;
      EXPECT_EQ(text_of(test.control, o.last.value), e.value) << test.name << ": " << e.key;
      EXPECT_EQ(o.before.line, e.line_before) << test.name << ": " << e.key;
    }
  }
}

TEST(Origins, ASettingNoLineSetsHasNoOriginAndATextItsPlaceInThePool) {
  const Checked checked = check("sysop Ada\nlog TARN.LOG\n");
  EXPECT_EQ(origin(checked, "baud").last.line, 0);
  // The pool starts at offset 2; each text takes its bytes and a NUL.
  EXPECT_EQ(origin(checked, "sysop").last.pool_offset, 2);
  // "Ada" and its NUL make 4 bytes, so the next text starts at 2 + 4 = 6; "TARN.LOG" and its NUL
  // make 9.
  EXPECT_EQ(origin(checked, "sysop").last.pool_size, 4);
  EXPECT_EQ(origin(checked, "log").last.pool_offset, 6);
  EXPECT_EQ(origin(checked, "log").last.pool_size, 9);
}

TEST(Origins, TheObserverSeesEveryStatementWithTheSettingsItSet) {
  const Checked checked = check("; comment\nterse\nexit 40\nshow areas\nexit 50\n");
  // Has to stop the test on a mismatch, because the loop below indexes the records by the length
  // of the expected list.
  ASSERT_EQ(checked.statements.size(), 4u);
  const std::vector<std::pair<std::int64_t, std::vector<const char*>>> expected = {
      {2, {"terse"}}, {3, {"exit"}}, {4, {}}, {5, {"exit"}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const StatementRecord& record = checked.statements[i];
    EXPECT_EQ(record.line, expected[i].first);
    ASSERT_EQ(record.set_count, expected[i].second.size()) << record.line;
    for (std::size_t k = 0; k < record.set_count; ++k) {
      // A record names a setting by its index in the catalogue, so the key is looked up there.
      EXPECT_STREQ(settings_catalogue()[record.set[k].setting].key, expected[i].second[k]);
    }
  }
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// A disk of the test's own: the display files that exist are the names it holds.
class FakeDisplayFiles final : public DisplayFiles {
 public:
  explicit FakeDisplayFiles(std::vector<std::string> names) : names_(std::move(names)) {}
  bool exists(const std::string& dos_name) const override {
    asked.push_back(dos_name);
    return std::find(names_.begin(), names_.end(), dos_name) != names_.end();
  }
  // Mutable because the interface makes `exists` const, and each question is noted even when the
  // answer is no.
  mutable std::vector<std::string> asked;

 private:
  std::vector<std::string> names_;
};

TEST(DisplayFiles, AUsesStatementLooksWhereTheCallerSays) {
  const std::string control = "uses welcome C:\\TXT\\WELCOME\nuses bulletin C:\\TXT\\NEWS\n";
  MemorySource source(
      std::span(reinterpret_cast<const std::uint8_t*>(control.data()), control.size()));
  FakeDisplayFiles files({"C:\\TXT\\WELCOME.BBS"});
  CheckOptions options;
  options.display_files = &files;
  KeptFindings kept;
  CheckResult result;
  check_control_source(source, options, kept, result);
  EXPECT_EQ(files.asked, (std::vector<std::string>{"C:\\TXT\\WELCOME.BBS", "C:\\TXT\\NEWS.BBS"}));
  ASSERT_EQ(kept.findings.size(), 1u);
  EXPECT_STREQ(name_of(kept.findings[0]), "file_not_found");
  EXPECT_EQ(kept.findings[0].place.line, 2);
  EXPECT_EQ(kept.findings[0].detail, "C:\\TXT\\NEWS.BBS");
}

}  // namespace
}  // namespace tarn
