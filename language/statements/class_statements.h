// The statements that settle what callers may do: the limits of an access class, and how new
// callers are admitted.
#pragma once

#include "common/parameter_record.h"
#include "language/compilation.h"
#include "language/keywords.h"

namespace tarn {

/// What one item of a define statement sets in the class entry.
using ClassItem = void (*)(Compilation&, ClassLimits&);

/// The items of the define statement.
extern const KeywordTable<ClassItem, 4> define_items;

/// The words after the item "file" of the define statement.
extern const KeywordTable<ClassItem, 2> file_items;

/// What one option of the logon statement sets.
using LogonOption = void (*)(Compilation&);

/// The options of the logon statement.
extern const KeywordTable<LogonOption, 3> logon_options;

/// Reads "define <level> <item> <value>" and changes one limit of the class of that level; a time
/// limit above 100 minutes is warned about on the error stream.
void parse_define(Compilation& c);

/// Reads "logon <option>": the questionnaire, the pre-register level, or "level <level>" with a
/// level of at most Extra, for new callers.
void parse_logon(Compilation& c);

}  // namespace tarn
