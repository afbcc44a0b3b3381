// TarnCtl: compiles a control file into the parameter file of the Tarn host, checks it, edits it
// in place, or writes one back from a parameter file.

#include "check/check_mode.h"
#include "common/command_line.h"
#include "compile/driver.h"
#include "decompile/decompile_mode.h"
#include "edit/edit_mode.h"
#include "lsp/server.h"
#include "plan/plan_mode.h"
#include "platform/platform.h"

namespace {

constexpr const char* usage_text =
    "Usage: TarnCtl [BASE]\n"
    "Compiles the control file BASE.Ctl (Bbs.Ctl when no BASE is given) into the\n"
    "parameter file BASE.Prm that the Tarn host reads. A drive and folder may stand\n"
    "before BASE; an extension that it carries is replaced.\n"
    "\n"
    "  TarnCtl --check [BASE]  checks BASE.Ctl as a compile reads it, writes no file\n"
    "                          and reports on standard output, one line each as\n"
    "                          FILE:LINE:COLUMN: error|warning|note: TEXT,\n"
    "                          every faulty line and the traps: a line over 126\n"
    "                          characters, words that no statement reads, a number\n"
    "                          taken from a comment, ended by a letter or too large\n"
    "                          for its setting, a time limit over 100 minutes, a\n"
    "                          comment that becomes part of a name or text, a\n"
    "                          setting given again with another value, UTF-8 in a\n"
    "                          file without the byte-order mark; and each display\n"
    "                          file that a uses finds: saved as UTF-8, a line past\n"
    "                          column 80, an escape sequence cut off at its end;\n"
    "                          ends with status 1 when it found an error\n"
    "  TarnCtl --decompile [--tidy] [--cp437] [BASE]\n"
    "                          writes on standard output a control file that\n"
    "                          compiles to BASE.Prm byte for byte, and what no\n"
    "                          statement can write on the error stream; ends with\n"
    "                          status 1 when it does not compile to the same bytes\n"
    "  TarnCtl --plan [--json] [BASE]\n"
    "                          shows what a compile would change in BASE.Prm, one\n"
    "                          line a setting, with the line that sets its new\n"
    "                          value; writes no file; status 0 when nothing\n"
    "                          changes, 1 when something does, 2 for trouble\n"
    "  TarnCtl --set [--dry-run] [--force] BASE STATEMENT...\n"
    "                          sets what each STATEMENT says in BASE.Ctl, in place:\n"
    "                          the value's word is replaced, or a line added, and\n"
    "                          every other byte is kept; refused when it would\n"
    "                          change another setting or bring in an error, and,\n"
    "                          without --force, when the check warns about it\n"
    "  TarnCtl --unset [--dry-run] BASE KEY...\n"
    "                          removes the lines that set each KEY, which goes back\n"
    "                          to its default (KEY.WORD: one message attribute)\n"
    "  TarnCtl --lsp [--log FILE]\n"
    "                          serves an editor as a language server on standard\n"
    "                          input and output: the check's findings as you type,\n"
    "                          hover, completion, symbols, quick fixes and links to\n"
    "                          display files; --log appends what it does to FILE\n"
    "  TarnCtl --help          shows this text\n"
    "  TarnCtl --version       shows the version of the program and of the parameter\n"
    "                          file it writes\n"
    "\n"
    "Every statement of the control file and every message is described in the\n"
    "manual page TarnCtl(1) (man tarnctl) and in the reference control-language.md.\n";

constexpr const char* check_help =
    "Usage: TarnCtl --check [BASE]\n"
    "Checks the control file BASE.Ctl (Bbs.Ctl when no BASE is given) as a compile\n"
    "reads it, and writes no file. Reports on standard output, one line each as\n"
    "FILE:LINE:COLUMN: error|warning|note: TEXT, every faulty line and the traps\n"
    "that a compile passes in silence; the manual page TarnCtl(1) lists them. Each\n"
    "display file that a uses statement finds is read (at most its first MiB) and\n"
    "warned about as a caller sees it: saved as UTF-8, a line past column 80 with no\n"
    "cursor move, an escape sequence cut off at its end, with a note at its place in\n"
    "the display file. Ends with status 1 when it found an error, 0 otherwise.\n"
    "\n"
    "  TarnCtl --check --help  shows this text\n";

constexpr const char* decompile_help =
    "Usage: TarnCtl --decompile [--tidy] [--cp437] [BASE]\n"
    "Writes on standard output a control file that compiles to the parameter file\n"
    "BASE.Prm (Bbs.Prm when no BASE is given) byte for byte, and on the error stream\n"
    "what no statement can write; writes no file. Ends with status 0 when what it\n"
    "wrote compiles to the same bytes, 1 otherwise.\n"
    "\n"
    "  TarnCtl --decompile --tidy  writes the settings in the order of their topics,\n"
    "                              without the texts that later lines replaced, as a\n"
    "                              sysop keeps the file: it compiles to the same\n"
    "                              settings, not the same bytes, and the status says\n"
    "                              whether the settings agree\n"
    "  TarnCtl --decompile --cp437 keeps the DOS bytes of the texts: without it, a file\n"
    "                              whose texts hold DOS characters is written in\n"
    "                              UTF-8, behind the byte-order mark, in a UTF-8 locale\n"
    "  TarnCtl --decompile --help  shows this text\n";

// Status 1 is an answer here, not a failure: a script can tell "something would change" from
// "trouble" only because trouble ends with 2. The row of --plan sets `usage_status` to 2 for the
// same reason, so that a mistyped command line is not taken for a pending change.
constexpr const char* plan_help =
    "Usage: TarnCtl --plan [--json] [BASE]\n"
    "Reads and checks BASE.Ctl (Bbs.Ctl when no BASE is given) as a compile does,\n"
    "compiles it in memory and compares the result with the parameter file that the\n"
    "compile would replace, setting by setting; writes no file. The check's findings\n"
    "go first, on the error stream; then one line for each setting that changes,\n"
    "FILE:LINE: key: OLD -> NEW, and the count. Ends with status 0 when no setting\n"
    "changes, 1 when some do (or no parameter file is there yet, or the one there is\n"
    "none), 2 for trouble: a control file with errors, a parameter file that cannot\n"
    "be read, a usage error, a failed write.\n"
    "\n"
    "  TarnCtl --plan --json   writes one JSON object instead: the changes, and the\n"
    "                          check's findings\n"
    "  TarnCtl --plan --help   shows this text\n";

constexpr const char* lsp_help =
    "Usage: TarnCtl --lsp [--log FILE]\n"
    "Serves an editor as a language server (LSP 3.17) on standard input and output:\n"
    "diagnostics that are the findings of TarnCtl --check on the text as it is typed,\n"
    "hover, completion, document symbols, quick fixes, and links from the names of\n"
    "display files to the files found, with a hover on each. Writes no file but the\n"
    "log. Ends with status 0 after the editor's shutdown and exit, 1 otherwise: at\n"
    "once when the input can no longer be framed (a header over 64 KiB, a\n"
    "Content-Length over 64 MiB) or the output is closed. A message nested deeper\n"
    "than 128 is refused with the error -32700.\n"
    "\n"
    "  --log FILE              appends what the server does to FILE, which must be an\n"
    "                          ordinary file that can be opened at once\n"
    "  TarnCtl --lsp --help    shows this text\n";

constexpr const char* set_help =
    "Usage: TarnCtl --set [--dry-run] [--force] BASE STATEMENT...\n"
    "Sets in the control file BASE.Ctl, in place, what each STATEMENT of the control\n"
    "language says ('baud 9600', 'define normal time 60', 'snoop'). In the line whose\n"
    "value wins today only the value's word is replaced, and the statement's words\n"
    "where they differ; a setting that no line gives, a flag and a message attribute\n"
    "get their statement as a line of their own after the last line of the same\n"
    "statement word, else after the last line of their topic. Words of the language\n"
    "take the case of the words they replace (Com2 -> Com1), and in a new line that\n"
    "of the file's statement words; texts, names and numbers are written as given.\n"
    "Every other byte stays as it was. The edit is refused, and the file left as it\n"
    "was, when it would change another setting or bring in an error, and when the\n"
    "check warns about a statement ('baud 19k2' stores 19, 'snoop off' switches\n"
    "snoop on), with the warning. Writes one line a setting changed on standard\n"
    "output, FILE:LINE: KEY: OLD -> NEW, with the values that the host gets, as\n"
    "TarnChart --settings words them. On the error stream: notes and warnings about\n"
    "lines of the file, FILE:LINE:COLUMN: note|warning: TEXT, and a refusal,\n"
    "FILE: error: TEXT, or FILE:LINE:COLUMN: error: TEXT where a line of the file\n"
    "is the reason (a line past 126 characters, a line that sets another setting\n"
    "too); a control character of a refused statement is shown as \\xNN. Outside a\n"
    "UTF-8 locale a STATEMENT that is valid UTF-8 and holds a byte above 127 is\n"
    "read as UTF-8, any other as the PC's bytes (code page 437), with a note saying\n"
    "which. A base name that is not found and reads as a statement, while the last\n"
    "argument does not, is said to come first (status 2). The lock BASE.Ctl.lock\n"
    "lies beside the file replaced; one that no edit holds is taken over. The\n"
    "statuses:\n"
    "  0  written, or the file says this already\n"
    "  1  refused, the file unchanged\n"
    "  2  a refused command line, nothing tried\n"
    "  3  written, but the report could not be written\n"
    "\n"
    "  --dry-run  shows the change as a unified diff, and writes nothing: patch FILE\n"
    "             applies it, and patch -p0 when the control file lies in or below\n"
    "             the current folder\n"
    "  --force    writes a statement that the check warns about all the same, the\n"
    "             warning shown; it never writes one that changes another setting\n"
    "             or brings in an error\n"
    "  --help     shows this text\n";

constexpr const char* unset_help =
    "Usage: TarnCtl --unset [--dry-run] BASE KEY...\n"
    "Removes from the control file BASE.Ctl every line that sets the setting of each\n"
    "KEY of the catalogue (baud, classes.normal.time, modem_port), which goes back to\n"
    "its default; KEY.WORD removes only the lines that add one message attribute\n"
    "(matrix_ask.crash). Every other byte stays as it was. A line that sets another\n"
    "setting too is not removed, nor one longer than 126 characters that does not\n"
    "begin with the statement (a comment whose later piece reads as one): the edit\n"
    "is refused, as it is when it would change another setting or bring in an\n"
    "error. Writes one line a setting changed on standard output and notes,\n"
    "warnings and refusals on the error stream, as --set does; a base name that is\n"
    "not found and reads as a key, while the last argument does not, is said to\n"
    "come first (status 2). The statuses:\n"
    "  0  written, or the file says this already\n"
    "  1  refused, the file unchanged\n"
    "  2  a refused command line, nothing tried\n"
    "  3  written, but the report could not be written\n"
    "\n"
    "  --dry-run  shows the change as a unified diff, and writes nothing: patch FILE\n"
    "             applies it, and patch -p0 when the control file lies in or below\n"
    "             the current folder\n"
    "  --help     shows this text\n";

constexpr const char* version_help =
    "Usage: TarnCtl --version\n"
    "Shows the version of TarnCtl and of the parameter file it writes.\n";

// --plan is the one mode with options that needs no adapter below: `run_plan` takes the parsed
// command line itself and stands directly in the row.
constexpr tarn::ModeOption plan_options[] = {{.name = "--json"}};

// An adapter: a row's `run` is called with the parsed command line, while the compiler wants only
// the base name. It is the run of the plain mode, reached without any mode option.
int compile(const tarn::CommandLine& line) {
  return tarn::run_compiler(tarn::base_name_argument(line));
}

// It takes its base name through the same helper as `compile`, so the same argument, or none,
// leads both to the same control file.
int check(const tarn::CommandLine& line) { return tarn::run_check(tarn::base_name_argument(line)); }

int decompile(const tarn::CommandLine& line) {
  const bool tidy = tarn::has_option(line, "--tidy");
  return tarn::run_decompiler(tarn::base_name_argument(line),
                              tidy ? tarn::DecompileForm::tidy : tarn::DecompileForm::exact,
                              tarn::has_option(line, "--cp437"));
}

// The whole command line is passed on, not just a base name, because the statements after BASE and
// --dry-run are needed too. The edit kind is all that separates this from `unset`.
int set(const tarn::CommandLine& line) { return tarn::run_edit(tarn::EditKind::set, line); }

int unset(const tarn::CommandLine& line) { return tarn::run_edit(tarn::EditKind::unset, line); }

constexpr tarn::ModeOption set_options[] = {{.name = "--dry-run"}, {.name = "--force"}};
constexpr tarn::ModeOption unset_options[] = {{.name = "--dry-run"}};

int serve(const tarn::CommandLine& line) {
  return tarn::run_language_server(tarn::option_value(line, "--log"), line.mode->usage_status);
}

// An option without a `value` is a mere switch, asked for with `has_option`.
constexpr tarn::ModeOption decompile_options[] = {{.name = "--tidy"}, {.name = "--cp437"}};
// The `value` marks an option that is followed by a word of its own, here the log's name; `serve`
// reads it with `option_value` instead of `has_option`.
constexpr tarn::ModeOption lsp_options[] = {{.name = "--log", .value = "FILE"}};

// A new mode is a row here, with its options, its help and its run.
constexpr tarn::Mode modes[] = {
    {.name = "--check", .help = check_help, .run = check, .arguments = "[BASE]"},
    {.name = "--decompile",
     .help = decompile_help,
     .run = decompile,
     .arguments = "[BASE]",
     .options = decompile_options},
    {.name = "--plan",
     .help = plan_help,
     .run = tarn::run_plan,
     .arguments = "[BASE]",
     .options = plan_options,
     .usage_status = 2},
    {.name = "--set",
     .help = set_help,
     .run = set,
     .arguments = "BASE STATEMENT...",
     .options = set_options,
     .usage_status = tarn::EDIT_USAGE_STATUS},
    {.name = "--unset",
     .help = unset_help,
     .run = unset,
     .arguments = "BASE KEY...",
     .options = unset_options,
     .usage_status = tarn::EDIT_USAGE_STATUS},
    {.name = "--lsp", .help = lsp_help, .run = serve, .options = lsp_options},
    {.name = "--help", .help = usage_text, .run = tarn::show_usage, .ignores_arguments = true},
    {.name = "--version",
     .help = version_help,
     .run = tarn::show_version,
     .ignores_arguments = true},
};

// Ties the tables together for the command-line runner. The plain row has an empty name and is
// kept apart from `modes`, so compiling is what happens when no mode is named. The arrays it
// refers to have static storage, so they stay valid for the whole run.
constexpr tarn::ProgramModes tarnctl = {
    .name = "TarnCtl",
    .plain = {.name = "", .help = usage_text, .run = compile, .arguments = "[BASE]"},
    .modes = modes,
    .usage = usage_text,
    .version_line = "Writes",
};

}  // namespace

int main(int argc, char** argv) {
  // The arguments are fetched again from the platform rather than used as `main` got them; on a
  // Windows host that gives UTF-8 texts where `argv` would be in the process's code page. The
  // object owns those texts and must outlive the run.
  const tarn::platform::Arguments arguments = tarn::platform::program_arguments(argc, argv);
  // The count is that of the texts: for TarnCtl --check bbs there are three, while `pointers` has
  // four entries, the last one null. The status of the chosen mode becomes that of the program,
  // which is how the 0, 1 and 2 of the help texts reach a script.
  return tarn::run_command_line(tarnctl, {arguments.pointers.data(), arguments.texts.size()});
}
