// Every message with which a compile reports a fault in the control file, in one table: the
// reference, the check mode and the tests name the same texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarn {

/// The faults of a control file, one for each message.
enum class Fault : std::uint8_t {
  command_expected,
  not_a_command,
  number_expected,
  invalid_baud_rate,
  unknown_privilege_level,
  out_of_room,
  unknown_file_type,
  name_too_long,
  file_not_found,
  path_without_backslash,
  memovfl,
  protocol_expected,
  no_class,
  define_what,
  baud_or_limit_expected,
  logon_option_expected,
  illegal_new_user_class,
  crash_expected,
  crashmail_expected,
  exit_expected,
  exit_value_out_of_range,
  matrix_what,
  msg_attr_expected,
  echo_what,
  kill_word_expected,
  modem_what,
  method_expected,
  date_format_expected,
  foreign_character,
};

/// The number of faults.
inline constexpr std::size_t FAULT_COUNT = static_cast<std::size_t>(Fault::foreign_character) + 1;

/// The message of each fault, in the order of `Fault`, exactly as the report prints it.
inline constexpr std::array<const char*, FAULT_COUNT> fault_messages{{
    "Command expected",
    "Not a command or a comment",
    "Number expected",
    "Invalid baud rate",
    "Unknown privilege level",
    "Out of room for texts",
    "Unknown file type",
    "name too long",
    "File not found",
    "A path specifier MUST end with `\\'",
    "memovfl",
    "KERMIT/WXMODEM/ZMODEM expected",
    "CLASS",
    "Define what?",
    "`BAUD' or `LIMIT' expected",
    "EXPECTED: `Level', `Pre-register', or `Questionaire'",
    "Illegal new user class",
    "The word `CRASH' expected here",
    "CRASHMAIL expected",
    "EXIT expected",
    "Exit value must be 5-255",
    "matrix what?",
    "Msg attr expected",
    "echo what?",
    "Kill `ALWAYS' or `ASK' or `NEVER' expected\n",
    "Modem???",
    "EXIT/CHAIN/DOS/RUN expected",
    "Date format expected",
    "Character not in the DOS character set",
}};

/// The stable name of each fault, in the order of `Fault`, as findings name it.
inline constexpr std::array<const char*, FAULT_COUNT> fault_names{{
    "command_expected",
    "not_a_command",
    "number_expected",
    "invalid_baud_rate",
    "unknown_privilege_level",
    "out_of_room",
    "unknown_file_type",
    "name_too_long",
    "file_not_found",
    "path_without_backslash",
    "memovfl",
    "protocol_expected",
    "no_class",
    "define_what",
    "baud_or_limit_expected",
    "logon_option_expected",
    "illegal_new_user_class",
    "crash_expected",
    "crashmail_expected",
    "exit_expected",
    "exit_value_out_of_range",
    "matrix_what",
    "msg_attr_expected",
    "echo_what",
    "kill_word_expected",
    "modem_what",
    "method_expected",
    "date_format_expected",
    "foreign_character",
}};

// A list shorter than `Fault` would leave its last entries empty.
static_assert(fault_messages.back() != nullptr && fault_names.back() != nullptr);

/// The detail of the fault `no_class`, a fixed text.
inline constexpr char no_class_detail[] = "internal failure";

/// The message of a fault.
constexpr const char* message_of(Fault fault) {
  return fault_messages[static_cast<std::size_t>(fault)];
}

/// The stable name of a fault.
constexpr const char* name_of(Fault fault) { return fault_names[static_cast<std::size_t>(fault)]; }

}  // namespace tarn
