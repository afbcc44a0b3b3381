// The check agrees with the compile, over control files made from the vocabulary with slips of
// every kind: the compile fails exactly when the check reports an error, and then the check's
// first error is the compile's message and detail, on the physical line that holds the
// compile's line. Both are the built program, run as a sysop runs it.
#include "support/check_agreement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "language/vocabulary.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// Control files of a few lines each: lines of the bundled example, some with a slip, and
// statements made of the words of every keyword table.
class ControlFileMaker {
 public:
  ControlFileMaker(unsigned seed, std::vector<std::string> example)
      : random_(seed), example_(std::move(example)) {}

  std::string file() {
    std::string text;
    const int lines = pick(1, 10);
    for (int i = 0; i < lines; ++i) text += line() + (chance(8) ? "\r\n" : "\n");
    if (chance(10)) text.pop_back();  // a last line without its line end
    return text;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  template <typename T>
  const T& one_of(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(pick(0, static_cast<int>(items.size()) - 1))];
  }

  // A word of a table: in full, as its letters that count, in capitals, or with a slip.
  std::string word(const VocabularyTable& table) {
    std::string text = one_of(table.words).full_word;
    switch (pick(0, 5)) {
      case 0:
        text = one_of(table.words).prefix;
        break;
      case 1:
        for (char& ch : text) ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
        break;
      case 2:
        slip(text);
        break;
      default:
        break;
    }
    return text;
  }

  void slip(std::string& text) {
    if (text.empty()) return;
    const auto at = static_cast<std::size_t>(pick(0, static_cast<int>(text.size()) - 1));
    static const std::string letters = "aeiousnrtlk0;#-_ ";
    const char other = letters[static_cast<std::size_t>(pick(0, 16))];
    switch (pick(0, 2)) {
      case 0:
        text.erase(at, 1);
        break;
      case 1:
        text.insert(at, 1, other);
        break;
      default:
        text[at] = other;
        break;
    }
  }

  std::string number() {
    static const std::vector<std::string> numbers = {
        "0",     "5",     "45",    "300",   "1200",  "2400", "19200", "19201", "32767",
        "32768", "45000", "65536", "65641", "99999", "19k2", "2OO",   "-5",    "007"};
    return one_of(numbers);
  }

  std::string text() {
    static const std::vector<std::string> texts = {
        "Display\\Welcome",   "Display\\Nowhere", "D:\\BOARD\\LOGO", "Data\\",    "Data",
        "Morgan Tarnwell",    "ATZ ; modem",      "C:\\X.EXE /N",    "dd mmm yy", "none",
        std::string(70, 'n'), "Caf\xC3\xA9",      "\x82t\x82",       ";later",    "A;B"};
    return one_of(texts);
  }

  std::string statement() {
    const std::vector<VocabularyTable>& tables = tables_;
    std::string text = word(tables[0]);
    const int more = pick(0, 3);
    for (int i = 0; i < more; ++i) {
      text += chance(10) ? "\t" : " ";
      switch (pick(0, 3)) {
        case 0:
          text += number();
          break;
        case 1:
          text += this->text();
          break;
        default:
          text += word(one_of(tables));
          break;
      }
    }
    if (chance(20)) text += one_of(std::vector<std::string>{" ; a remark", " # not one", ";x"});
    return text;
  }

  std::string line() {
    switch (pick(0, 19)) {
      case 0:
        return one_of(std::vector<std::string>{"; a remark", "% another", "", "   ", "@home"});
      case 1: {
        // A line longer than the reader's pieces, with a statement where the next piece begins.
        std::string text = one_of(example_);
        text.resize(static_cast<std::size_t>(pick(120, 130)), chance(50) ? ' ' : 'x');
        return text + statement();
      }
      case 2:
      case 3:
        return (chance(15) ? "  " : "") + statement();
      case 4: {
        std::string text = one_of(example_);
        slip(text);
        return text;
      }
      case 5:
        return one_of(example_) + " " + one_of(std::vector<std::string>{number(), text()});
      default:
        return one_of(example_);
    }
  }

  std::mt19937 random_;
  std::vector<std::string> example_;
  const std::vector<VocabularyTable> tables_ = every_keyword_table();
};

// The physical line of each piece that a compile reads, by the reading rules: carriage returns
// dropped, pieces of at most 126 characters up to and including a line end, and one more, empty
// read at the end of the file.
std::vector<std::int64_t> physical_lines_of_pieces(const std::string& file) {
  std::string text;
  for (const char ch : file) {
    if (ch != '\r') text += ch;
  }
  std::vector<std::int64_t> lines;
  std::int64_t line = 1;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    const std::size_t room = (end == std::string::npos ? text.size() : end + 1) - pos;
    const std::size_t length = std::min<std::size_t>(room, 126);
    lines.push_back(line);
    pos += length;
    if (text[pos - 1] == '\n') ++line;
  }
  lines.push_back(line);
  return lines;
}

// The first error line of a check's report: its physical line and its text.
struct FirstError {
  std::int64_t line = 0;
  std::string text;
};

std::optional<FirstError> first_error_of(const std::string& out) {
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    start = end == std::string::npos ? out.size() : end + 1;
    const std::size_t kind = line.find(": error: ");
    if (line.rfind("Bbs.Ctl:", 0) != 0 || kind == std::string::npos) continue;
    return FirstError{std::stoll(line.substr(8)), line.substr(kind + 9)};
  }
  return std::nullopt;
}

// The lines of the bundled example, in the folder that holds its display files too.
std::vector<std::string> example_lines(const ScratchFolder& folder) {
  const RunResult copy = run_program(
      "/bin/cp", {.args = {"-R", std::string(TARN_EXAMPLES_DIR) + "/.", folder.path()}});
  EXPECT_EQ(copy.status, 0);
  std::vector<std::string> lines;
  const std::string text = folder.read("Bbs.Ctl").value_or("");
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST(CheckAgreement, TheCheckFailsExactlyWhenTheCompileDoesAndAtItsFault) {
  ScratchFolder folder;
  ControlFileMaker maker(20261224, example_lines(folder));
  int failures = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string control = maker.file();
    folder.write("Bbs.Ctl", control);
    const RunResult compiled = run_tarnctl({.folder = folder.path()});
    // In the C locale the check writes DOS characters as \xNN; a Windows program under Wine
    // always has a UTF-8 one.
    const RunResult checked =
        run_tarnctl({.args = {"--check"}, .folder = folder.path(), .env = {{"LC_ALL", "C"}}});
    const std::optional<CompileFault> fault = compile_fault_of(compiled.err);
    const std::optional<FirstError> error = first_error_of(checked.out);
    ASSERT_EQ(compiled.status, fault ? 1 : 0) << control;
    ASSERT_EQ(checked.status, compiled.status) << control << checked.out;
    ASSERT_EQ(error.has_value(), fault.has_value()) << control << checked.out;
    EXPECT_EQ(checked.err, "") << control;
    if (!fault) continue;
    ++failures;
    EXPECT_TRUE(carries_fault(error->text, *fault, testing_windows_programs()))
        << control << "compile: " << fault->message << " / " << fault->detail
        << "\ncheck: " << error->text;
    const std::vector<std::int64_t> lines = physical_lines_of_pieces(control);
    ASSERT_LE(fault->line, static_cast<std::int64_t>(lines.size())) << control;
    EXPECT_EQ(error->line, lines[static_cast<std::size_t>(fault->line - 1)]) << control;
  }
  // Enough of both kinds for the property to say something.
  EXPECT_GT(failures, 50);
  EXPECT_LT(failures, 250);
}

}  // namespace
}  // namespace tarn::test
