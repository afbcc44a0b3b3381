// Every text of the check's report that is the check's own, as printf formats: the reference
// quotes the same texts.
#pragma once

namespace tarn {

/// The report of a fault: the compile's message and its detail.
inline constexpr char fault_format[] = "%s: '%s'";

/// What is said of a fault's word that is near a full word of the tables it was looked up in;
/// the report puts it in brackets after the fault.
inline constexpr char suggestion_format[] = "unknown word '%s'; did you mean '%s'?";
/// What follows the suggestion when the word is the chart's name of another word of the table.
inline constexpr char chart_word_format[] = " (the chart calls `%s' %s)";

/// Where a uses statement looked for its display file.
inline constexpr char looked_for_format[] = "looked for the file %s";
inline constexpr char no_drive_format[] =
    "no folder stands for the drive %c: (TARN_DRIVE_%c is not set), so nothing on it is found";

/// A display file that a uses statement finds, as a caller's terminal shows it.
inline constexpr char display_utf8_format[] =
    "the display file '%s' is saved as UTF-8, which the caller's terminal does not read: for '%s' "
    "the caller sees '%s'; save it in the DOS character set";
inline constexpr char display_utf8_place_format[] =
    "its first character of more than one byte, which the caller sees as '%s'";
inline constexpr char display_long_line_format[] =
    "line %zu of the display file '%s' reaches past column 80 with no cursor move in it: the "
    "caller's terminal wraps it onto the next line; make it at most 80 columns wide";
inline constexpr char display_long_line_place_format[] =
    "column 81 of the caller's screen, where the line wraps";
inline constexpr char display_escape_cut_format[] =
    "the display file '%s' ends inside an escape sequence: the caller's terminal takes what it "
    "is sent next as the rest of the sequence; end the sequence, or remove it";
inline constexpr char display_escape_cut_place_format[] =
    "the escape sequence that the end of the file cuts off";

inline constexpr char long_line_format[] =
    "this line is longer than 126 characters: from here on the compiler reads it as a line of its "
    "own, '%s'; break the line in two before this column";

inline constexpr char flag_words_format[] =
    "`%s' reads no word after it: '%s' is not read, and the statement switches %s on all the "
    "same; to leave it off, remove the line";
inline constexpr char words_left_format[] =
    "'%s' is not read: the statement ends before it; remove it, or put %s before it to make it a "
    "comment";

inline constexpr char number_from_comment_format[] =
    "the number %s is taken from the comment: the compiler passes over everything before the "
    "first digit, %s too; write the number before the comment";
inline constexpr char number_ends_format[] =
    "the number ends at '%s': %s is read, and '%s' is not; write the number in the digits 0 to 9 "
    "alone";
inline constexpr char number_8_bits_format[] =
    "%s does not fit in the 8 bits of `%s': the host gets %d (what is left over after multiples "
    "of 256); write a number from 0 to 255";
inline constexpr char number_16_bits_format[] =
    "%s is past the 16-bit numbers of `%s': the host gets %d; write a number from 0 to 32767";
inline constexpr char time_limit_format[] =
    "%s A limit of more than 100 minutes is kept, but is often a slip; write the minutes that the "
    "host is to give";

inline constexpr char comment_for_name_format[] =
    "%s stands where the name should be, and the name stored is '%s'; write the name first";
inline constexpr char comment_in_name_format[] =
    "%s becomes part of the name, which is stored as '%s': a name ends only at a blank; put a "
    "blank before the comment";
inline constexpr char comment_in_text_format[] =
    "%s becomes part of the text, which is stored as '%s': the statement keeps the whole rest of "
    "its line; keep comments off this line";
inline constexpr char utf8_format[] =
    "'%s' is UTF-8, but the file does not begin with the UTF-8 byte-order mark: its bytes are "
    "stored as they are, and the DOS host shows them as '%s'; save the file as UTF-8 with the "
    "byte-order mark, or write the character in the DOS character set";

inline constexpr char given_again_format[] =
    "the setting `%s' is given again, with another value: this line wins over line %lld; keep one "
    "of the two";
inline constexpr char given_again_text_format[] =
    "the setting `%s' is given again, with another value: this line wins over line %lld; keep one "
    "of the two (the earlier text stays in the parameter file as %zu unused bytes)";
inline constexpr char given_earlier_format[] = "the earlier `%s', which line %lld overrides";

inline constexpr char hidden_text_format[] =
    "the control character %s ends what the compiler reads of this line: '%s' is not read; "
    "remove the character, or put the text on a line of its own";
inline constexpr char hidden_after_end_format[] =
    "a Ctrl-Z (^Z) ends the file here: the compiler reads nothing after it, not even '%s'; remove "
    "the Ctrl-Z";
inline constexpr char nul_bytes_format[] =
    "the file holds NUL bytes (^@), %llu of them, the first here: the file may be damaged; each "
    "one ends what the compiler reads of its line";
inline constexpr char nothing_read_format[] =
    "no statement is read from this file: the compile gives every setting its default";
/// Beside the error of a character that the DOS character set lacks, where its line is a comment.
inline constexpr char foreign_in_comment_format[] =
    "this line is a comment; the compile fails on its character all the same";

inline constexpr char minus_sign_format[] =
    "the minus sign is not read: the host gets %s, not -%s; a setting here takes no negative "
    "number, so write it without the sign";
inline constexpr char not_a_rate_format[] =
    "%ld is no rate that modems run at, and `%s' stores %ld all the same; the rates are 110, 150, "
    "300, 600, 1200, 2400, 4800, 7200, 9600, 12000, 14400, 16800 and 19200, and 0 for none";
inline constexpr char rate_meant_format[] = "; a zero dropped? %ld is one";
inline constexpr char rate_above_baud_format[] =
    "`%s' is %d, above the %d of `baud', the fastest the modem runs: %s";
inline constexpr char no_caller_reaches[] = "no caller ever reaches it";
inline constexpr char no_caller_of_class[] = "nobody of that class can log on";
inline constexpr char show_areas_format[] =
    "`show areas' does not switch the naming of file areas after their sub-directories back off: "
    "the show statement of line %lld switched it on, and only removing that line leaves it off";

/// The language server's one finding of its own: the folder of a document, in which its check
/// runs, cannot be entered.
inline constexpr char folder_not_entered_format[] =
    "the document's folder %s cannot be entered: %s; display files are looked for there, so the "
    "file is not checked";
/// The language server's note for the findings that it does not keep of a document.
inline constexpr char findings_not_shown_format[] =
    "the check found %zu more findings, which are not shown: the first %zu of a document are "
    "shown; TarnCtl --check lists them all";

/// How the texts name the comment character: when it is known, and while it is not.
inline constexpr char comment_character_format[] = "the comment character `%s'";
inline constexpr char any_comment_character[] = "a comment character";

}  // namespace tarn
