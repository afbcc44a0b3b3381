// What the words of the control language mean, in the server's words, from the catalogue's rows
// and the keyword tables of the vocabulary.
#include "lsp/statement_words.h"

#include <utility>

#include "common/text_bytes.h"
#include "language/check_engine/check_messages.h"
#include "language/vocabulary.h"
#include "lsp/document.h"

namespace tarn::lsp {
namespace {

const char* description_of_key(const std::string& key) {
  const Setting* setting = find_setting(key);
  return setting != nullptr ? setting->description : nullptr;
}

constexpr std::pair<std::string_view, std::string_view> keyword_summaries[] = {
    {"com1", "The modem is on COM1 (the default)."},
    {"com2", "The modem is on COM2."},
    {"dtr", "The host drops DTR to look busy."},
    {"offhook", "The host takes the line off the hook to look busy (the default)."},
    {"level", "New callers start at the level that follows."},
    {"pre-register", "New callers start at the pre-registered level (30000)."},
    {"after", "The exit value after incoming crash mail or ARCmail."},
    {"time", "The time limit per call, in minutes."},
    {"cume", "The time limit per day, in minutes."},
    {"limit", "The download limit."},
    {"baud", "The lowest baud rate for file transfers."},
    {"yymmdd", "891231"},
    {"mm/dd/yy", "12/31/89"},
    {"mm-dd-yy", "12-31-89"},
    {"dd mmm yy", "31 Dec 89"},
    {"dd mmm yyyy", "31 Dec 1989"},
    {"none", "Dates are not shown."},
    {"always", "Kills them."},
    {"ask", "Asks the user."},
    {"never", "Keeps them (the default)."},
};

}  // namespace

// What a statement word sets, in a line: the summary of the rows whose words it begins; the file
// and path statements store the names of the rows that uses sets.
std::string statement_summary(std::string_view word) {
  if (word == "file" || word == "path") return stored_name_summary;
  for (const Setting& setting : settings_catalogue()) {
    const std::string_view words = setting.words;
    if (words.substr(0, words.find_first_of(" ,")) == word) return setting.summary;
  }
  return "";
}

// The settings whose statement words begin with the statement word.
std::vector<const Setting*> settings_of_statement(std::string_view word) {
  std::vector<const Setting*> settings;
  for (const Setting& setting : settings_catalogue()) {
    std::string_view words = setting.words;
    const std::size_t end = words.find_first_of(" ,");
    if (words.substr(0, end) == word) settings.push_back(&setting);
  }
  return settings;
}
// The one-line description of a keyword of a table, read after `statement`.
std::string keyword_description(std::string_view statement, const std::string& table,
                                std::string_view word) {
  const std::string key(word);
  for (const std::string& candidate :
       {concat(statement, "_", key), concat("file_", key), concat("extern_", key),
        concat("logon_", key), concat("matrix_", key, "_crash")}) {
    if (const char* description = description_of_key(candidate)) return description;
  }
  if (statement == "define" && word == "file") return "file limit or file baud, then a value.";
  if (statement == "define" && word == "logon") {
    return "One word of your choice, then the lowest baud rate for logon.";
  }
  for (const auto& [keyword, summary] : keyword_summaries) {
    if (keyword == word) return std::string(summary);
  }
  if (table == privilege_words.name) {
    for (const auto& row : privilege_words.rows) {
      if (word == row.full_word) return concat("The level ", std::to_string(row.action), ".");
    }
  }
  if (table == method_words.name) return "A way for the host to run the command.";
  return table;
}

}  // namespace tarn::lsp
