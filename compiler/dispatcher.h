// The statement dispatcher: finds and reads the control file and hands each statement to its
// handler.
#pragma once

#include <string>

#include "compiler/compilation.h"
#include "compiler/keywords.h"
#include "compiler/text_reader.h"

namespace tarn {

/// What a statement word selects.
using Statement = void (*)(Compilation&);

/// The statement words, in the order in which they are tried.
extern const KeywordTable<Statement, 26> statement_words;

/// The row of the statement word that `word` selects, or nullptr: the first row that it matches.
const Keyword<Statement>* find_statement(const char* word);

/// Finds the control file (under its name, then in the folders of CTL and PATH) and compiles it
/// into the compilation, which start_compilation has prepared.
void compile_control_file(Compilation& c, const std::string& name);

/// Compiles the lines of an open control file; `name` names it in the report of a failed read.
void compile_lines(Compilation& c, TextReader& text, const std::string& name);

}  // namespace tarn
