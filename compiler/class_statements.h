// The statements that settle what callers may do: the limits of an access class, and how new
// callers are admitted.
#pragma once

namespace tarn {

/// Reads "define <level> <item> <value>" and changes one limit of the class of that level; a time
/// limit above 100 minutes is warned about on the error stream.
void parse_define();

/// Reads "logon <option>": the questionnaire, the pre-register level, or "level <level>" with a
/// level of at most Extra, for new callers.
void parse_logon();

}  // namespace tarn
