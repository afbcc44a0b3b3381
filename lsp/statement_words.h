// What the words of the control language mean, in the server's words: what a statement word
// sets, and a line on each keyword that may follow it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"

namespace tarn::lsp {

/// What a statement word sets, in a line: the summary of the rows whose words it begins; the file
/// and path statements store the names of the rows that uses sets.
std::string statement_summary(std::string_view word);

/// The settings whose statement words begin with the statement word.
std::vector<const Setting*> settings_of_statement(std::string_view word);

/// The one-line description of a keyword of a table, read after `statement`.
std::string keyword_description(std::string_view statement, const std::string& table,
                                std::string_view word);

}  // namespace tarn::lsp
