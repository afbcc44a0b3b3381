// The statements that describe the machine and how the host hands it over to other programs: the
// modem, the outside and zero commands, and the date style of file listings.
#pragma once

#include <cstdint>

#include "common/parameter_record.h"
#include "language/compilation.h"
#include "language/keywords.h"

namespace tarn {

/// What one word of the modem statement sets.
using ModemWord = void (*)(Compilation&);

/// The words of the modem statement.
extern const KeywordTable<ModemWord, 5> modem_words;

/// The methods of the outside and zero statements, with their codes.
extern const KeywordTable<std::uint8_t, 4> method_words;

/// The date styles, compared with the text as written, with their codes.
extern const KeywordTable<std::int16_t, 6> date_styles;

/// Reads "modem <word>": the setup text ("init"), the port ("com1", "com2") or the busy method
/// ("dtr", "offhook").
void parse_modem(Compilation& c);

/// Reads "<statement> <method> <command>": stores the method's code in the field `method` and the
/// rest of the line, exactly as written, in the pool, pointing the slot `command` at it.
void parse_method(Compilation& c, RecordField<std::uint8_t> method, StringSlot command);

/// Reads "date <style>": the rest of the line, compared as written with the date styles.
void parse_date(Compilation& c);

}  // namespace tarn
