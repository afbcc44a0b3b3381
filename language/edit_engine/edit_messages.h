// Every text of the edit's findings, as printf formats: the reference quotes the same texts.
#pragma once

namespace tarn {

// A statement to be set.
inline constexpr char statement_control_format[] =
    "the statement '%s' holds a control character: a statement is one line, without line ends, "
    "Ctrl-Z or ESC";
inline constexpr char statement_long_format[] =
    "the statement '%s' is %zu characters long: a line holds 126";
inline constexpr char statement_not_utf8_format[] =
    "the statement '%s' is not UTF-8, the character set of the locale";
inline constexpr char statement_character_format[] =
    "the statement '%s' holds '%s', which the PC's character set lacks";
inline constexpr char statement_fault_format[] = "the statement '%s' is refused: %s";
inline constexpr char statement_sets_nothing_format[] = "the statement '%s' sets no setting";
inline constexpr char statement_warned_format[] =
    "the statement '%s' is refused, since the check warns about it: %s";
inline constexpr char statement_forced_format[] = "the statement '%s' is set all the same: %s";
// How a statement with bytes above 127 is read, outside a UTF-8 locale.
inline constexpr char statement_read_as_utf8_format[] =
    "the statement '%s' is read as UTF-8, since it is valid UTF-8 and the locale is not";
inline constexpr char statement_read_as_dos_format[] =
    "the statement '%s' is read as bytes of the PC's character set (code page 437), since it is "
    "not valid UTF-8 and the locale is not UTF-8 either";
inline constexpr char statement_cannot_say_format[] =
    "line %lld cannot be made to say '%s'; edit it by hand";

// A key to be unset.
inline constexpr char no_key_format[] = "'%s' is no key of a setting; it could mean %s";
inline constexpr char no_key_at_all_format[] = "'%s' is no key of a setting";
inline constexpr char read_only_format[] = "no statement sets %s: it cannot be unset";
inline constexpr char no_attribute_format[] =
    "'%s' is no message attribute of %s; the attributes are %s";
inline constexpr char no_bits_format[] = "%s holds no message attributes: unset it as %s";
inline constexpr char line_sets_more_format[] =
    "line %lld sets %s too: it is left as it is; unset both, or edit the line by hand";
inline constexpr char line_holds_more_format[] =
    "line %lld holds other statements too, in its pieces past 126 characters: it is left as it "
    "is; edit it by hand";

// The edits together.
inline constexpr char edited_twice_format[] = "%s is edited twice: give it once";
inline constexpr char overlap_format[] = "two edits change line %lld: give them one at a time";

// What the edited file would be.
inline constexpr char long_line_kept_format[] =
    "line %lld is %zu characters long, past the 126 of a piece: an edit that changes its length "
    "changes how its later pieces are read; edit it by hand";
inline constexpr char long_line_made_format[] =
    "line %lld would be %zu characters long, past the 126 of a piece: its rest would be read as a "
    "line of its own";
inline constexpr char other_setting_format[] =
    "the edit would change %s too, which none of its statements sets: nothing is written";
inline constexpr char not_given_format[] =
    "the edit would not give %s what '%s' says: nothing is written";
inline constexpr char not_default_format[] =
    "the edit would not give %s its default: nothing is written";

// Notes.
inline constexpr char also_sets_format[] = "line %lld also sets %s; line %lld wins";
inline constexpr char more_also_set_format[] = "%zu more lines before line %lld also set %s";
inline constexpr char already_format[] = "%s is %s already";
inline constexpr char already_by_default_format[] =
    "no line sets %s, and its default is what '%s' says";
inline constexpr char already_default_format[] = "no line sets %s: it has its default already";
inline constexpr char no_line_adds_format[] = "no line adds %s to %s";
inline constexpr char error_kept_format[] = "already in the file: %s";

}  // namespace tarn
