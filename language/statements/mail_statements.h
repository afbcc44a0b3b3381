// The mail-network statements: how the host treats network mail ("matrix"), who sees the SEEN-BY
// lines of echomail ("echo") and what becomes of received private messages ("kill").
#pragma once

#include <cstdint>

#include "common/parameter_record.h"
#include "language/compilation.h"
#include "language/keywords.h"

namespace tarn {

/// What one option of the matrix statement sets.
using MatrixOption = void (*)(Compilation&);

/// The options of the matrix statement.
extern const KeywordTable<MatrixOption, 7> matrix_options;

/// The word after "matrix refuse".
extern const KeywordTable<bool, 1> refuse_words;

/// The kinds of mail after "matrix after", with the exit level each one sets.
using ExitLevelField = RecordField<std::uint8_t>;
extern const KeywordTable<ExitLevelField, 2> mail_kinds;

/// The word after the kind of mail.
extern const KeywordTable<bool, 1> exit_words;

/// The attribute words, in three groups: after "file" the second word is tested against the file
/// attributes and then, as a word of its own, against the trailing group only.
extern const KeywordTable<std::uint16_t, 2> leading_attribute_words;
extern const KeywordTable<bool, 1> file_attribute_word;
extern const KeywordTable<std::uint16_t, 3> file_attribute_words;
extern const KeywordTable<std::uint16_t, 3> trailing_attribute_words;

/// The word after "echo".
extern const KeywordTable<bool, 1> echo_words;

/// The words of the kill statement, with the kill mode each one sets.
extern const KeywordTable<std::uint8_t, 3> kill_words;

/// The matrix statement: crash mail refused, the exit levels after crash mail and ARCmail, the
/// message attributes assumed and asked about, ARCmail extraction, echomail tossing and the level
/// that sees kludge lines; one option for each statement.
void parse_matrix(Compilation& c);

/// The echo statement: the lowest level that sees the SEEN-BY lines of echomail.
void parse_echo(Compilation& c);

/// The kill statement: whether received private messages are killed always, after asking, or
/// never.
void parse_kill(Compilation& c);

}  // namespace tarn
