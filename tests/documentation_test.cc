// The documents checked against the code they describe: every statement word of the dispatcher and
// every message of the compiler is in the reference, and the manual pages render without warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/version.h"
#include "support/run_program.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

const fs::path source_dir = TARN_SOURCE_DIR;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string reference() { return read_file(source_dir / "doc" / "control-language.md"); }

std::size_t line_of(const std::string& text, std::size_t offset) {
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

std::size_t skip_space(const std::string& text, std::size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Reads the C string literal at `at` (and any literals that follow it, as the compiler joins
// them), with its escapes resolved; leaves `at` behind the last one.
std::string read_literal(const std::string& text, std::size_t& at) {
  std::string value;
  while (at < text.size() && text[at] == '"') {
    for (++at; at < text.size() && text[at] != '"'; ++at) {
      char c = text[at];
      if (c == '\\' && at + 1 < text.size()) {
        const char escaped = text[++at];
        const std::map<char, char> escapes{{'n', '\n'},  {'t', '\t'}, {'a', '\a'},
                                           {'\\', '\\'}, {'"', '"'},  {'\'', '\''}};
        const auto found = escapes.find(escaped);
        c = found != escapes.end() ? found->second : escaped;
      }
      value += c;
    }
    at = skip_space(text, at + 1);
  }
  return value;
}

struct SourceText {
  fs::path file;
  std::string text;
};

std::vector<SourceText> compiler_sources() {
  std::vector<SourceText> sources;
  for (const auto& entry : fs::directory_iterator(source_dir / "compiler")) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".cc" || extension == ".h") {
      sources.push_back({entry.path(), read_file(entry.path())});
    }
  }
  return sources;
}

// The literal that a named constant of the compiler's sources holds (`name[] = "..."` or
// `name = "..."`), or nothing.
std::optional<std::string> constant_text(const std::vector<SourceText>& sources,
                                         const std::string& name) {
  for (const SourceText& source : sources) {
    for (std::size_t at = source.text.find(name); at != std::string::npos;
         at = source.text.find(name, at + 1)) {
      std::size_t p = skip_space(source.text, at + name.size());
      if (source.text.compare(p, 2, "[]") == 0) p = skip_space(source.text, p + 2);
      if (p >= source.text.size() || source.text[p] != '=') continue;
      p = skip_space(source.text, p + 1);
      if (p < source.text.size() && source.text[p] == '"') return read_literal(source.text, p);
    }
  }
  return std::nullopt;
}

struct ErrorTexts {
  std::vector<std::string> texts;       // messages, and details that are fixed texts
  std::vector<std::string> unresolved;  // calls whose message is not a text we can read
};

// Every text that the compiler's sources pass to `control_file_error`: the message, and the
// detail when it is a fixed text.
ErrorTexts control_file_error_texts() {
  const std::vector<SourceText> sources = compiler_sources();
  const std::string call = "control_file_error(";
  ErrorTexts result;
  for (const SourceText& source : sources) {
    const std::string& text = source.text;
    for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
      const std::size_t line_start = text.rfind('\n', at) + 1;
      const std::string before = text.substr(line_start, at - line_start);
      if (before.find("//") != std::string::npos) continue;  // a comment
      std::size_t p = skip_space(text, at + call.size());
      if (text.compare(p, 6, "const ") == 0) continue;  // the declaration or the definition
      const std::string where =
          source.file.filename().string() + ":" + std::to_string(line_of(text, at));
      if (text[p] == '"') {
        result.texts.push_back(read_literal(text, p));
      } else {
        std::size_t end = p;
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
          ++end;
        }
        const auto constant = constant_text(sources, text.substr(p, end - p));
        if (!constant) {
          result.unresolved.push_back(where);
          continue;
        }
        result.texts.push_back(*constant);
        p = skip_space(text, end);
      }
      if (p < text.size() && text[p] == ',') {
        p = skip_space(text, p + 1);
        if (text[p] == '"') {
          const std::string detail = read_literal(text, p);
          if (!detail.empty()) result.texts.push_back(detail);
        }
      }
    }
  }
  return result;
}

struct StatementWord {
  std::string word;
  int match_length;
};

// The end of the braced initializer that opens at `open`, braces inside texts not counted.
std::size_t initializer_end(const std::string& text, std::size_t open) {
  int depth = 0;
  for (std::size_t at = open; at < text.size(); ++at) {
    if (text[at] == '"') {
      read_literal(text, at);
      --at;
    } else if (text[at] == '{') {
      ++depth;
    } else if (text[at] == '}' && --depth == 0) {
      return at;
    }
  }
  return text.size();
}

// The rows of the dispatcher's table `statement_words`, read from its definition in the source,
// however the table is initialized.
std::vector<StatementWord> dispatcher_statement_words() {
  const std::string text = read_file(source_dir / "compiler" / "dispatcher.cc");
  const std::string name = "statement_words";
  std::size_t open = std::string::npos;
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const std::size_t p = skip_space(text, at + name.size());
    if (p < text.size() && (text[p] == '=' || text[p] == '{')) {
      open = text.find('{', p);
      break;
    }
  }
  if (open == std::string::npos) return {};
  const std::size_t end = initializer_end(text, open);
  std::vector<StatementWord> words;
  for (std::size_t at = text.find('{', open + 1); at < end; at = text.find('{', at + 1)) {
    std::size_t p = skip_space(text, at + 1);
    if (p >= end || text[p] != '"') continue;
    const std::string word = read_literal(text, p);
    if (p >= end || text[p] != ',') continue;
    words.push_back({word, std::atoi(text.c_str() + p + 1)});
  }
  return words;
}

TEST(Documentation, EveryStatementWordOfTheDispatcherIsInTheReference) {
  const std::vector<StatementWord> words = dispatcher_statement_words();
  ASSERT_GE(words.size(), 26u) << "the table statement_words was not found in dispatcher.cc";
  const std::string doc = reference();
  for (const StatementWord& row : words) {
    EXPECT_NE(doc.find("`" + row.word + "`"), std::string::npos)
        << "the statement word \"" << row.word << "\" is not in doc/control-language.md";
  }
}

TEST(Documentation, EveryKeywordOfTheCompilersTablesIsInTheReference) {
  // Rows of keyword tables are written {"word", match length, action}: the file kinds, options,
  // items, attribute words, methods, date styles and level words besides the statement words.
  const std::regex row(R"re(\{\s*"((?:[^"\\]|\\.)*)"\s*,\s*[0-9]+\s*,)re");
  const std::string doc = reference();
  std::size_t rows = 0;
  for (const SourceText& source : compiler_sources()) {
    for (std::sregex_iterator match(source.text.begin(), source.text.end(), row), end; match != end;
         ++match) {
      ++rows;
      const std::string word = (*match)[1];
      EXPECT_NE(doc.find("`" + word + "`"), std::string::npos)
          << "the keyword \"" << word << "\" of " << source.file.filename().string()
          << " is not in doc/control-language.md";
    }
  }
  EXPECT_GE(rows, 26u);
}

TEST(Documentation, EveryStatementWordOfTheDispatcherIsInTheManualPage) {
  const std::vector<StatementWord> words = dispatcher_statement_words();
  ASSERT_FALSE(words.empty());
  std::vector<std::string> named;  // the words that the page sets in bold
  std::istringstream page(read_file(source_dir / "doc" / "TarnCtl.1"));
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".BR ", 0) == 0 || line.rfind(".B ", 0) == 0) {
      std::string word = line.substr(line.find(' ') + 1);
      word = word.substr(0, word.find_first_of(" ,."));
      named.push_back(word);
    }
  }
  for (const StatementWord& row : words) {
    bool found = false;
    for (const std::string& word : named) {
      const auto n = static_cast<std::size_t>(row.match_length);
      found = found || std::strncmp(word.c_str(), row.word.c_str(), n) == 0;
    }
    EXPECT_TRUE(found) << "doc/TarnCtl.1 names no statement word for \"" << row.word << "\"";
  }
}

TEST(Documentation, EveryErrorMessageOfTheCompilerIsInTheReference) {
  const ErrorTexts errors = control_file_error_texts();
  EXPECT_TRUE(errors.unresolved.empty())
      << "calls of control_file_error whose message is neither a text nor a named constant, so "
         "that the reference cannot be checked (pass the message as a text): "
      << ::testing::PrintToString(errors.unresolved);
  ASSERT_GE(errors.texts.size(), 4u) << "no call of control_file_error found in compiler/";
  const std::string doc = reference();
  for (std::string text : errors.texts) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    EXPECT_NE(doc.find(text), std::string::npos)
        << "the message \"" << text << "\" is not in doc/control-language.md";
  }
}

TEST(Documentation, TheSourceReaderFindsKnownMessagesAndWords) {
  // Guards the two readers above: texts that the spine has always had must come out of them.
  const ErrorTexts errors = control_file_error_texts();
  for (const char* known : {"Command expected", "Not a command or a comment", "Number expected",
                            "Invalid baud rate", "Unknown privilege level"}) {
    EXPECT_NE(std::find(errors.texts.begin(), errors.texts.end(), known), errors.texts.end())
        << known;
  }
  const std::vector<StatementWord> words = dispatcher_statement_words();
  bool has_verbo = false;
  for (const StatementWord& row : words)
    has_verbo = has_verbo || (row.word == "verbo" && row.match_length == 5);
  EXPECT_TRUE(has_verbo);
}

std::vector<fs::path> manual_pages() {
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(source_dir / "doc")) {
    if (entry.path().extension() == ".1") pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

TEST(Documentation, ManualPagesRenderWithoutWarnings) {
  const std::string groff = TARN_GROFF;
  ASSERT_FALSE(groff.empty()) << "groff is needed to check the manual pages: apt-get install "
                                 "groff-base, then configure again";
  const std::vector<fs::path> pages = manual_pages();
  ASSERT_GE(pages.size(), 2u);
  for (const fs::path& page : pages) {
    for (const char* device : {"-Tutf8", "-Tps"}) {
      const RunResult run =
          run_program(groff, {.args = {"-man", "-ww", "-z", device, page.string()}});
      EXPECT_EQ(run.status, 0) << page << " " << device;
      EXPECT_EQ(run.err, "") << page << " " << device;
    }
  }
}

TEST(Documentation, ManualPagesCarryTheSectionsAndTheVersion) {
  const std::string release = std::string("\"Tarn ") + PROGRAM_VERSION + "\"";
  for (const fs::path& page : manual_pages()) {
    const std::string text = read_file(page);
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT",
                                "FILES", "EXIT STATUS", "EXAMPLES", "SEE ALSO"}) {
      EXPECT_NE(text.find(std::string("\n.SH ") + section + "\n"), std::string::npos)
          << page << " lacks the section " << section;
    }
    const std::size_t th = text.find("\n.TH ");
    ASSERT_NE(th, std::string::npos) << page;
    const std::string title = text.substr(th, text.find('\n', th + 1) - th);
    EXPECT_NE(title.find(release), std::string::npos)
        << page << ": the title line " << title << " does not name the release " << release;
    EXPECT_NE(text.find("\\-\\-help"), std::string::npos) << page;
    EXPECT_NE(text.find("\\-\\-version"), std::string::npos) << page;
  }
}

}  // namespace
}  // namespace tarn::test
