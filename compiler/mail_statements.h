// The mail-network statements: how the host treats network mail ("matrix"), who sees the SEEN-BY
// lines of echomail ("echo") and what becomes of received private messages ("kill").
#pragma once

#include <cstdint>

namespace tarn {

/// The matrix statement: crash mail refused, the exit levels after crash mail and ARCmail, the
/// message attributes assumed and asked about, ARCmail extraction, echomail tossing and the level
/// that sees kludge lines; one option for each statement.
void parse_matrix();

/// The echo statement: the lowest level that sees the SEEN-BY lines of echomail.
void parse_echo();

/// The kill statement: whether received private messages are killed always, after asking, or
/// never.
void parse_kill();

/// Reads one message attribute word (two for the file attributes) and returns its attribute bit; a
/// word that names no attribute ends the run with "Msg attr expected".
std::uint16_t parse_msg_attr();

}  // namespace tarn
