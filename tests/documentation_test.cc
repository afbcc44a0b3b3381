// The documents checked against the code they describe: every word of the compiler's vocabulary and
// every message of the compiler is in the reference, and the manual pages render without warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/version.h"
#include "language/finding_kinds.h"
#include "language/messages.h"
#include "language/vocabulary.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// TARN_SOURCE_DIR is a macro set outside this file; the documents are read from the source tree
// rather than from the working directory.
const fs::path source_dir = TARN_SOURCE_DIR;

// value() throws when the file cannot be read, so a missing reference stops the test instead of
// being searched as an empty text.
std::string reference() { return read_file(source_dir / "doc" / "control-language.md").value(); }

// The statement words in the dispatcher's order, as the manual page and the reference must name
// them.
const auto& statement_rows() { return statement_words.rows; }

TEST(Documentation, EveryStatementWordOfTheDispatcherIsInTheReference) {
  const std::string doc = reference();
  for (const auto& row : statement_rows()) {
    // The backquotes are part of what is searched for: the word must stand as a code span of its
    // own, so `logon` does not count as a mention of "log".
    EXPECT_NE(doc.find(std::string("`") + row.full_word + "`"), std::string::npos)
        << "the statement word \"" << row.full_word << "\" is not in doc/control-language.md";
  }
}

TEST(Documentation, EveryKeywordOfTheCompilersTablesIsInTheReference) {
  // Both the word in full and the letters that count: the file kinds, options, items, attribute
  // words, methods, date styles and level words besides the statement words.
  const std::string doc = reference();
  const std::vector<VocabularyTable> tables = every_keyword_table();
  // A floor for the number of tables: with an empty list the loops below would check nothing and
  // still pass.
  ASSERT_GE(tables.size(), 20u);
  for (const VocabularyTable& table : tables) {
    for (const VocabularyWord& word : table.words) {
      for (const std::string& text : {word.full_word, word.prefix}) {
        EXPECT_NE(doc.find("`" + text + "`"), std::string::npos)
            << "the " << table.name << " \"" << text << "\" is not in doc/control-language.md";
      }
    }
  }
}

TEST(Documentation, EveryStatementWordOfTheDispatcherIsInTheManualPage) {
  // The page may set other words in bold too, such as options. That does no harm, because the test
  // asks only that each statement word is matched by at least one of them.
  std::vector<std::string> named;  // the words that the page sets in bold
  std::istringstream page(read_file(source_dir / "doc" / "TarnCtl.1").value());
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".BR ", 0) == 0 || line.rfind(".B ", 0) == 0) {
      std::string word = line.substr(line.find(' ') + 1);
      // Cuts at the first space, comma or full stop, so ".BR log ," gives "log". Where there is
      // none, find_first_of returns npos and the word stays whole.
      word = word.substr(0, word.find_first_of(" ,."));
      named.push_back(word);
    }
  }
  for (const auto& row : statement_rows()) {
    bool found = false;
    for (const std::string& word : named) {
      // Matched by prefix and match length rather than by equality, so the page may write a word
      // in any form that keyword_matches accepts.
      found = found || keyword_matches(word.c_str(), row.prefix, row.match_length);
    }
    EXPECT_TRUE(found) << "doc/TarnCtl.1 names no statement word for \"" << row.full_word << "\"";
  }
}

TEST(Documentation, EveryErrorMessageOfTheCompilerIsInTheReference) {
  const std::string doc = reference();
  std::vector<std::string> texts;
  for (const FaultEntry& entry : faults) texts.emplace_back(entry.message);
  texts.push_back(no_class_detail);
  for (std::string text : texts) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    EXPECT_NE(doc.find(text), std::string::npos)
        << "the message \"" << text << "\" is not in doc/control-language.md";
  }
}

// Each format's fixed parts, between its conversions, are in the reference, which writes what a
// conversion stands for as '...', N or an example.
template <typename Formats>
void expect_quoted_in_reference(const Formats& formats, const char* whose) {
  const std::string doc = reference();
  for (const char* format : formats) {
    const std::string text = format;
    std::size_t start = 0;
    // For "line %d also sets %s" the first part is "line ", up to the % at 5. The d at 6 moves
    // start to 7, the next part is " also sets ", and the s at 19 moves start to 20, the end of
    // the text.
    while (start < text.size()) {
      std::size_t end = text.find('%', start);
      if (end == std::string::npos) end = text.size();
      const std::string part = text.substr(start, end - start);
      // Shorter parts, such as ": ", would be found almost anywhere and prove nothing.
      if (part.size() >= 4) {
        EXPECT_NE(doc.find(part), std::string::npos)
            << "\"" << part << "\" of the " << whose << " text \"" << text
            << "\" is not in doc/control-language.md";
      }
      // Skips flags and widths up to the letter that ends the conversion, so this set must hold
      // the last letter of each conversion in use. Without a match npos + 1 wraps to 0, which the
      // next line takes as the end.
      start = text.find_first_of("scdu", end) + 1;
      if (start == 0) break;
    }
  }
}

TEST(Documentation, EveryTextOfEveryFindingIsQuotedInTheReference) {
  for (const FindingKindEntry& entry : finding_kinds) {
    std::vector<const char*> texts;
    for (const char* text : entry.texts) {
      if (text != nullptr) texts.push_back(text);
    }
    expect_quoted_in_reference(texts, entry.name != nullptr ? entry.name : "fault");
  }
}

// The names that the reference's list of the findings' names gives, one a row.
std::vector<std::string> names_listed_in_reference() {
  const std::string doc = reference();
  const std::size_t begin = doc.find("### The names of the findings");
  const std::size_t end = doc.find("\n## ", begin);
  std::vector<std::string> names;
  std::istringstream list(doc.substr(begin, end - begin));
  const std::regex row(R"(^\| `([a-z0-9_]+)` \|)");
  for (std::string line; std::getline(list, line);) {
    std::smatch match;
    if (std::regex_search(line, match, row)) names.push_back(match[1]);
  }
  return names;
}

TEST(Documentation, TheReferenceListsTheNameOfEveryFindingAndNoOther) {
  std::vector<std::string> named;  // of the faults and the other kinds of finding
  for (const FaultEntry& entry : faults) named.emplace_back(entry.name);
  for (const FindingKindEntry& entry : finding_kinds) {
    if (entry.name != nullptr) named.emplace_back(entry.name);
  }
  const std::vector<std::string> listed = names_listed_in_reference();
  for (const std::string& name : named) {
    EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1)
        << "the finding \"" << name << "\" is not listed once in doc/control-language.md";
  }
  for (const std::string& name : listed) {
    EXPECT_NE(std::find(named.begin(), named.end(), name), named.end())
        << "doc/control-language.md lists \"" << name << "\", which names no finding";
  }
}

std::vector<fs::path> manual_pages() {
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(source_dir / "doc")) {
    if (entry.path().extension() == ".1") pages.push_back(entry.path());
  }
  // A directory iterator gives its entries in no set order; sorting makes failures come in the
  // same order on each run.
  std::sort(pages.begin(), pages.end());
  return pages;
}

TEST(Documentation, ManualPagesRenderWithoutWarnings) {
  const std::string groff = TARN_GROFF;
  // A missing groff fails the test rather than skipping it, so the pages cannot go unchecked
  // unnoticed.
  ASSERT_FALSE(groff.empty()) << "groff is needed to check the manual pages: apt-get install "
                                 "groff-base, then configure again";
  const std::vector<fs::path> pages = manual_pages();
  ASSERT_GE(pages.size(), 2u);
  for (const fs::path& page : pages) {
    for (const char* device : {"-Tutf8", "-Tps"}) {
      // -ww turns on all of groff's warnings and -z drops the formatted page, which leaves only
      // the diagnostics. A terminal and a PostScript device differ in fonts and widths, so one may
      // warn where the other does not.
      const RunResult run =
          run_program(groff, {.args = {"-man", "-ww", "-z", device, page.string()}});
      EXPECT_EQ(run.status, 0) << page << " " << device;
      // groff can warn and still exit with 0, so the error stream must be empty as well.
      EXPECT_EQ(run.err, "") << page << " " << device;
    }
  }
}

TEST(Documentation, ManualPagesCarryTheSectionsAndTheVersion) {
  const std::string release = std::string("\"Tarn ") + PROGRAM_VERSION + "\"";
  for (const fs::path& page : manual_pages()) {
    const std::string text = read_file(page).value();
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT",
                                "FILES", "EXIT STATUS", "EXAMPLES", "SEE ALSO"}) {
      EXPECT_NE(text.find(std::string("\n.SH ") + section + "\n"), std::string::npos)
          << page << " lacks the section " << section;
    }
    const std::size_t th = text.find("\n.TH ");
    ASSERT_NE(th, std::string::npos) << page;
    // th is the line end before the title line, so the search for the next one starts at th + 1;
    // starting at th would find the same character and give an empty title. The leading line end
    // in the pattern also means that .TH cannot be the very first line of a page.
    const std::string title = text.substr(th, text.find('\n', th + 1) - th);
    EXPECT_NE(title.find(release), std::string::npos)
        << page << ": the title line " << title << " does not name the release " << release;
    // The manual page source writes each hyphen of an option as \-, so that is the form searched
    // for.
    EXPECT_NE(text.find("\\-\\-help"), std::string::npos) << page;
    EXPECT_NE(text.find("\\-\\-version"), std::string::npos) << page;
  }
}

}  // namespace
}  // namespace tarn::test
