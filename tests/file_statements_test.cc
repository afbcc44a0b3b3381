// The file, show, log and extern statements, run through the built compiler: which slot each kind
// word selects, the form in which names are stored, the existence test of display files on the
// host's folders, and the exact report of each fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/parameter_fields.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// The offsets of the fields, by their names in the layout of the parameter file.
using namespace field;

using Environment = std::vector<std::pair<std::string, std::string>>;

// The parameter file that a control file storing these texts, and setting these byte fields to 1,
// must compile to.
std::string expected_file(const std::vector<PoolText>& texts,
                          const std::vector<std::size_t>& flags = {}) {
  // Each flag offset becomes a head field holding 1. The texts are passed on in order, because
  // their order decides where each one lies in the pool and so which position its slot must hold.
  std::vector<HeadField> fields;
  for (std::size_t flag : flags) fields.push_back(byte_at(flag, 1));
  // The qualified name selects the helper declared directly in tarn::test. Qualified lookup turns
  // to the unnamed namespace only when that finds nothing, so this is no call back into this
  // overload.
  return test::expected_file(fields, texts);
}

// Pairs a kind word with the head field that must refer to the stored name. The words go through
// the compiler's own matching, so a row also pins the order of its table: "editorial" must reach
// 0x0FA although it begins with "edit", whose slot is 0x10C.
struct KindCase {
  const char* word;  // as written in the control file
  // Offset of a two-byte field in the head of the parameter file, not an index into a table.
  std::size_t slot;
};

// Every kind word of the table, with the words that its match length lets through and those that
// an earlier row takes.
const KindCase display_kinds[] = {
    {"welcome", 0x0F6},     {"Welcomes", 0x0F6}, {"bulletin", 0x0F8},  {"editoria", 0x0FA},
    {"editorial", 0x0FA},   {"edtorial", 0x0FA}, {"question", 0x0FE},  {"answer", 0x100},
    {"answers", 0x100},     {"newuser1", 0x102}, {"newuser2", 0x104},  {"applic", 0x108},
    {"application", 0x108}, {"appansw", 0x10A},  {"sched", 0x0F2},     {"schedule", 0x0F2},
    {"rookie", 0x106},      {"logo", 0x0F4},     {"logoff", 0x0F4},    {"edit", 0x10C},
    {"editor", 0x10C},      {"EDITING", 0x10C},  {"replac", 0x10E},    {"replace", 0x10E},
    {"inquir", 0x110},      {"inquire", 0x110},  {"locate", 0x112},    {"conten", 0x114},
    {"contents", 0x114},    {"daylim", 0x11A},   {"daylimit", 0x11A},  {"outsid", 0x116},
    {"outside", 0x116},     {"return", 0x118},   {"returning", 0x118}, {"timewa", 0x11C},
    {"timewarn", 0x11C},    {"quote", 0x0FC},    {"quotes", 0x0FC},    {"tooslow", 0x120},
    {"xferbaud", 0x122},    {"msgarea", 0x124},  {"filearea", 0x126},  {"fileareas", 0x126},
    {"byebye", 0x12A},
};

// Runs every word under both "file" and "path", which must give identical files. The name is typed
// in mixed case with an extension, so each run also shows that MENUS\SHOWN is what gets stored. No
// such display file is made beforehand, since these two statements accept a name without looking
// for it.
TEST(FileStatements, EveryDisplayKindSelectsItsSlot) {
  for (const KindCase& k : display_kinds) {
    for (const char* statement : {"file", "path"}) {
      const Compiled result =
          compile(std::string(statement) + " " + k.word + " Menus\\Shown.Txt\n");
      // A failed compile ends the whole test here, so the words after it are not tried and no
      // comparison is made with a file that a failed run did not write.
      ASSERT_EQ(result.run.status, 0) << statement << " " << k.word << result.run.err;
      EXPECT_EQ(result.file, expected_file({{k.slot, "MENUS\\SHOWN"}}))
          << statement << " " << k.word;
    }
  }
}

// One host file serves every kind, because the lookup depends on the name and not on the kind
// word. The control file types neither the extension nor the host's case: MENUS\shown must find
// menus/Shown.Bbs, while the stored text stays without an extension.
TEST(FileStatements, UsesFindsEveryDisplayKindsFileFromTheCurrentFolder) {
  ScratchFolder folder;
  folder.write("menus/Shown.Bbs", "a display file\r\n");
  for (const KindCase& k : display_kinds) {
    const Compiled result = compile_in(folder, std::string("uses ") + k.word + " MENUS\\shown\n");
    ASSERT_EQ(result.run.status, 0) << k.word << result.run.err;
    EXPECT_EQ(result.file, expected_file({{k.slot, "MENUS\\SHOWN"}})) << k.word;
  }
}

// Nothing named here is created, yet the "uses" rows must succeed, which separates these kinds
// from display files. Directories keep their closing backslash. The user file gets .BBS in place
// of its last extension, so users.old.dat becomes USERS.OLD.BBS, and a name without an extension
// gains one.
TEST(FileStatements, DirectoriesAndTheUserFileAreNeverLookedFor) {
  struct Case {
    std::string control;
    std::size_t slot;
    std::string stored;
  };
  const Case cases[] = {
      {"uses system d:\\board\\\n", system_path, "D:\\BOARD\\"},
      {"uses systems d:\\board\\\n", system_path, "D:\\BOARD\\"},
      {"uses netinfo c:\\nodelist\\\n", nodelist_path, "C:\\NODELIST\\"},
      {"uses fpath fkeys\\\n", fkeys_path, "FKEYS\\"},
      {"uses password users.dat\n", user_file, "USERS.BBS"},
      {"file password users\n", user_file, "USERS.BBS"},
      {"path passwords d:\\board\\users.old.dat\n", user_file, "D:\\BOARD\\USERS.OLD.BBS"},
  };
  for (const Case& c : cases) {
    const Compiled result = compile(c.control);
    ASSERT_EQ(result.run.status, 0) << c.control << result.run.err;
    EXPECT_EQ(result.file, expected_file({{c.slot, c.stored}})) << c.control;
  }
}

// Compares the whole parameter file for each control file, so a wrong slot, a stray flag or an
// extra text in the pool fails just as a wrong spelling does.
TEST(FileStatements, NamesAreStoredInTheirForm) {
  struct Case {
    const char* name;
    std::string control;
    // Texts in the order they enter the pool. Slot 0 marks a text that stays in the pool although
    // no field refers to it any more, as happens to FIRST once a second statement for the same
    // kind stores SECOND.
    std::vector<PoolText> texts;
  };
  // The longest name accepted. The limit applies to the name as typed, before the extension is
  // changed: as a user file these 64 characters are stored as 68, with .BBS added. A directory's
  // backslash counts towards it, hence the 63 letters plus one backslash in the directory row.
  const std::string name64(64, 'n');
  const std::string upper64(64, 'N');
  // Rows that begin with "; x" use that line to make the semicolon the comment character. It then
  // starts no comment inside a name, so main;note is stored whole. A missing name is no fault for
  // "file" and "path": it gives an empty text, or a bare .BBS for the user file, and the slot is
  // still set.
  const Case cases[] = {
      {"capitals, no extension",
       "file welcome d:\\board\\welcome.txt\n",
       {{welcome_file, "D:\\BOARD\\WELCOME"}}},
      {"a name without extension", "file welcome welcome\n", {{welcome_file, "WELCOME"}}},
      {"only the last extension goes",
       "file bulletin news.2024.txt\n",
       {{bulletin_file, "NEWS.2024"}}},
      {"a dot before the last backslash is no extension",
       "file logo art.v2\\logo\n",
       {{logo_file, "ART.V2\\LOGO"}}},
      {"nor before the last slash", "file logo art.v2/logo\n", {{logo_file, "ART.V2/LOGO"}}},
      {"a bare dot at the end", "file logo logo.\n", {{logo_file, "LOGO"}}},
      {"a name that is only an extension", "file logo .txt\n", {{logo_file, ""}}},
      {"text after the name is ignored",
       "file welcome d:\\welcome.txt shown first\n",
       {{welcome_file, "D:\\WELCOME"}}},
      {"a tab before the name", "file\twelcome\t\tmain\n", {{welcome_file, "MAIN"}}},
      {"a comment character directly after the name",
       "; x\nfile welcome main;note\n",
       {{welcome_file, "MAIN;NOTE"}}},
      {"only a to z are upper-cased",
       "file welcome caf\xE9-\xE1_x\n",
       {{welcome_file, "CAF\xE9-\xE1_X"}}},
      {"kind words in capitals", "FILE WELCOME Main\n", {{welcome_file, "MAIN"}}},
      {"no name: an empty text", "file welcome\n", {{welcome_file, ""}}},
      {"no name for a directory: no backslash needed", "path system   \n", {{system_path, ""}}},
      {"no name for the user file", "file password\n", {{user_file, ".BBS"}}},
      {"a name of 64 characters", "file welcome " + name64 + "\n", {{welcome_file, upper64}}},
      {"a directory of 64 characters",
       "path system " + name64.substr(1) + "\\\n",
       {{system_path, upper64.substr(1) + "\\"}}},
      {"a user file whose derived name is longer than 64",
       "file password " + name64 + "\n",
       {{user_file, upper64 + ".BBS"}}},
      {"a second statement for a kind",
       "file welcome first\nfile welcome second\n",
       {{0, "FIRST"}, {welcome_file, "SECOND"}}},
      {"both editorial words fill one slot",
       "file editorial one\nfile edtorial two\n",
       {{0, "ONE"}, {editorial_file, "TWO"}}},
      {"texts follow each other in the pool",
       "sysop Morgan\npath system c:\\tarn\\\nfile rookie new\n",
       {{sysop_name, "Morgan"}, {system_path, "C:\\TARN\\"}, {rookie_file, "NEW"}}},
  };
  for (const Case& c : cases) {
    const Compiled result = compile(c.control);
    ASSERT_EQ(result.run.status, 0) << c.name << "\n" << result.run.err;
    EXPECT_EQ(result.file, expected_file(c.texts)) << c.name;
  }
}

// Unlike the names of "file", the texts of "log" and "extern" run to the end of the line: leading
// blanks go, while inner and trailing blanks, extensions and even a comment are kept and
// upper-cased.
TEST(FileStatements, TheShowLogAndExternStatements) {
  struct Case {
    const char* name;
    std::string control;
    std::vector<PoolText> texts;
    // Offsets of the head bytes that must be 1. An empty list requires the flag to stay unset,
    // because the whole file is compared.
    std::vector<std::size_t> flags;
  };
  // The flag is set by any "show" whose word is not "area" or "areas", including a missing word or
  // a comment in its place, and a later "show area" does not take it back. For "extern", letters
  // after the sixth are ignored, so "kermits" selects KERMIT, but a shorter word such as "kerm" is
  // a fault, tested below.
  const Case cases[] = {
      {"show area leaves the flag", "show area\n", {}, {}},
      {"show areas too", "SHOW AREAS\n", {}, {}},
      {"show with another word", "show names\n", {}, {area_subdir_names}},
      {"show alone", "show\n", {}, {area_subdir_names}},
      {"show and a comment", "; x\nshow ; area\n", {}, {area_subdir_names}},
      {"show cannot clear the flag", "show names\nshow area\n", {}, {area_subdir_names}},
      {"log with a comment after the name",
       "; x\nlog c:\\tarn\\tarn.log ; daily\n",
       {{log_file, "C:\\TARN\\TARN.LOG ; DAILY"}},
       {}},
      {"log keeps inner and trailing blanks",
       "log   tarn  log  \n",
       {{log_file, "TARN  LOG  "}},
       {}},
      {"log alone", "log\n", {{log_file, ""}}, {}},
      {"logfile is the log statement", "logfile tarn.log\n", {{log_file, "TARN.LOG"}}, {}},
      {"only a to z are upper-cased", "log caf\xE9\n", {{log_file, "CAF\xE9"}}, {}},
      {"extern wxmodem",
       "extern wxmodem dsz port 1 ha on rz\n",
       {{wxmodem_command, "DSZ PORT 1 HA ON RZ"}},
       {}},
      {"extern kermit",
       "Extern Kermit  ckermit -i -s  \n",
       {{kermit_command, "CKERMIT -I -S  "}},
       {}},
      {"extern zmodem with a comment",
       "; x\nextern zmodem dsz sz ; fast\n",
       {{zmodem_command, "DSZ SZ ; FAST"}},
       {}},
      {"only six letters of the protocol count",
       "extern kermits k\nextern wxmodems w\n",
       {{kermit_command, "K"}, {wxmodem_command, "W"}},
       {}},
      {"a protocol without a command", "extern zmodem\n", {{zmodem_command, ""}}, {}},
      {"a second command for a protocol",
       "extern kermit one\nextern kermit two\n",
       {{0, "ONE"}, {kermit_command, "TWO"}},
       {}},
  };
  for (const Case& c : cases) {
    const Compiled result = compile(c.control);
    ASSERT_EQ(result.run.status, 0) << c.name << "\n" << result.run.err;
    EXPECT_EQ(result.file, expected_file(c.texts, c.flags)) << c.name;
  }
}

// Each row fixes the complete error output: what is said about the comment character, the line
// number, the message and the detail. A leading "; x" line therefore changes two things, the
// heading and the line number, which becomes 2.
TEST(FileStatements, FaultsAreReportedWithLineMessageAndDetail) {
  // One character over the limit. The detail shows the name already upper-cased and without the
  // word that follows it.
  const std::string name65(65, 'n');
  // The backquote before the backslash and the apostrophe after it belong to the message and must
  // match exactly.
  const std::string path_message = "A path specifier MUST end with `\\'";
  // The detail differs by fault. An unknown kind or protocol is shown in lower case. A directory
  // without its backslash shows the statement up to the end of the name, with tabs turned into
  // blanks and just the name upper-cased, so "more words" is cut off. A display file that is not
  // found is shown with the .BBS that was looked for. In "file #welcome" the # becomes the comment
  // character, which leaves an empty kind word; once the semicolon holds that role, "@welcome" is
  // a stray character instead.
  const std::vector<Fault> cases = {
      {"an unknown kind", "verbose\nfile bogus x\n",
       fault(no_comment, 2, "Unknown file type", "bogus")},
      {"the kind word lower-cased", "USES NEWUSER WELCOME\n",
       fault(no_comment, 1, "Unknown file type", "newuser")},
      {"msgarea alone", "path msgareas x\n", fault(no_comment, 1, "Unknown file type", "msgareas")},
      {"no kind word", "file\n", fault(no_comment, 1, "Unknown file type", "")},
      {"a comment for a kind word", "; x\nuses ; welcome\n",
       fault(semicolon, 2, "Unknown file type", "")},
      {"the first punctuation becomes the comment character", "file #welcome\n",
       fault("\nComment character is `#'", 1, "Unknown file type", "")},
      {"a stray character for a kind word", "; x\nfile @welcome\n",
       fault(semicolon, 2, "Not a command or a comment", "@welcome")},
      {"a name of 65 characters", "file welcome " + name65 + " x\n",
       fault(no_comment, 1, "name too long", std::string(65, 'N'))},
      {"a directory without its backslash", "path system D:\\BOARD\n",
       fault(no_comment, 1, path_message, "path system D:\\BOARD")},
      {"only the backslash counts", "uses system d:/board/\n",
       fault(no_comment, 1, path_message, "uses system D:/BOARD/")},
      {"the whole line ends with the name", "  Path\tSystem   d:\\board more words\n",
       fault(no_comment, 1, path_message, "  Path System   D:\\BOARD")},
      {"the nodelist directory", "; x\npath netinfo nodes ; list\n",
       fault(semicolon, 2, path_message, "path netinfo NODES")},
      {"the function-key directory", "path fpath d:\n",
       fault(no_comment, 1, path_message, "path fpath D:")},
      {"uses with no display file", "uses welcome d:\\board\\welcome.txt\n",
       fault(no_comment, 1, "File not found", "D:\\BOARD\\WELCOME.BBS")},
      {"uses with no name", "uses bulletin\n", fault(no_comment, 1, "File not found", ".BBS")},
      {"an unknown protocol", "extern ymodem dsz\n",
       fault(no_comment, 1, "KERMIT/WXMODEM/ZMODEM expected", "ymodem")},
      {"a protocol shorter than six letters", "EXTERN Kerm ckermit\n",
       fault(no_comment, 1, "KERMIT/WXMODEM/ZMODEM expected", "kerm")},
      {"no protocol", "extern\n", fault(no_comment, 1, "KERMIT/WXMODEM/ZMODEM expected", "")},
      {"a comment for a protocol", "; x\nextern ; kermit\n",
       fault(semicolon, 2, "KERMIT/WXMODEM/ZMODEM expected", "")},
  };
  expect_faults(cases);
}

// The first statement is valid and the fault comes in the second, so this shows that accepted
// statements alone do not cause the earlier file to be replaced or cut short.
TEST(FileStatements, AFaultLeavesAnEarlierParameterFileAlone) {
  ScratchFolder folder;
  folder.write("Bbs.Prm", "an earlier file");
  const Compiled result = compile_in(folder, "file welcome main\nuses logo logo\n");
  EXPECT_EQ(result.run.status, 1);
  EXPECT_EQ(result.file, "an earlier file");
}

// A small board on drive D: as the emulator mounts it, its files named in mixed case on the host,
// and a folder of menus beside the control file. Returns the folder of drive D:.
std::string make_board(const ScratchFolder& run) {
  // Each entry serves a found or a refused case in the tests below: Rookie has the wrong
  // extension, Logo.bbs is a folder, Quote.bbs is a link to an existing file and Byebye.bbs a link
  // to a missing one. Link targets are relative, so they resolve within Board.
  const std::string drive = run.make_folder("drive-d");
  run.write("drive-d/Board/Welcome.Bbs", "Welcome!\r\n");
  run.write("drive-d/Board/news/BULLETIN.bbs", "News\r\n");
  run.write("drive-d/Board/Rookie.txt", "not a display file\r\n");
  run.make_folder("drive-d/Board/Logo.bbs");
  symlink("Welcome.Bbs", (run / "drive-d/Board/Quote.bbs").c_str());
  symlink("Gone.bbs", (run / "drive-d/Board/Byebye.bbs").c_str());
  run.write("Menus/Answer.BBS", "answers\r\n");
  // The caller must hand this folder to the compiler as TARN_DRIVE_D. Menus lies outside it and is
  // reached from the current folder.
  return drive;
}

// The stored text keeps the path as typed, apart from capitals and the extension: "d:board" gains
// no backslash, ".\" stays and a forward slash is not turned round, although all of these forms
// must find their file on the host. A typed .txt does not matter, since the .BBS file is what is
// looked for.
TEST(FileStatements, UsesFindsDisplayFilesOnADrive) {
  ScratchFolder run;
  const std::string drive = make_board(run);
  run.write("Menus/" + std::string(58, 'l') + ".bbs", "a name at the limit\r\n");
  struct Case {
    std::string control;
    std::vector<PoolText> texts;
  };
  const Case cases[] = {
      {"uses welcome d:\\board\\welcome.txt\n", {{welcome_file, "D:\\BOARD\\WELCOME"}}},
      {"uses welcome D:\\Board\\Welcome\n", {{welcome_file, "D:\\BOARD\\WELCOME"}}},
      {"uses welcome d:board\\welcome.bbs\n", {{welcome_file, "D:BOARD\\WELCOME"}}},
      {"uses bulletin d:\\board\\news\\bulletin\n", {{bulletin_file, "D:\\BOARD\\NEWS\\BULLETIN"}}},
      {"uses quote d:\\board\\quote\n", {{0x0FC, "D:\\BOARD\\QUOTE"}}},
      {"uses answer menus\\answer.txt\n", {{0x100, "MENUS\\ANSWER"}}},
      {"uses answer .\\MENUS\\answer\n", {{0x100, ".\\MENUS\\ANSWER"}}},
      {"uses answer menus/answer\n", {{0x100, "MENUS/ANSWER"}}},
      // 64 characters, and 68 with the extension that is looked for.
      {"uses logo menus\\" + std::string(58, 'l') + "\n",
       {{logo_file, "MENUS\\" + std::string(58, 'L')}}},
  };
  for (const Case& c : cases) {
    const Compiled result = compile_in(run, c.control, {{"TARN_DRIVE_D", drive}});
    ASSERT_EQ(result.run.status, 0) << c.control << result.run.err;
    EXPECT_EQ(result.file, expected_file(c.texts)) << c.control;
  }
}

TEST(FileStatements, UsesFindsADisplayFileBelowAFolderThatCannotBeListed) {
  // A folder that may be searched but not read: a name in its exact case is still found there,
  // and the case of the names below it is still matched. Root may list any folder, so another
  // user runs.
  ScratchFolder run;
  run.write("drive-d/BOARD/NEWS/Bulletin.Bbs", "News\r\n");
  // Mode 0311 gives everyone search permission and nobody read permission. BOARD itself can still
  // be matched by listing drive-d, NEWS must be reached without a listing, and Bulletin.Bbs is
  // again matched by listing NEWS, which is why NEWS is in capitals on the host and Bulletin.Bbs
  // is not.
  ASSERT_EQ(chmod((run / "drive-d/BOARD").c_str(), 0311), 0);
  run.write("Bbs.Ctl", "uses bulletin d:\\board\\news\\bulletin\n");
  // The program is started directly, because this run has to set the user as well as the drive.
  const RunResult found = run_tarnctl({.folder = run.path(),
                                       .env = {{"TARN_DRIVE_D", run / "drive-d"}},
                                       .user_id = unprivileged_user(run, 0777)});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(run.read("Bbs.Prm"), expected_file({{bulletin_file, "D:\\BOARD\\NEWS\\BULLETIN"}}));
}

// All rows share one folder, and the last check expects no parameter file in it. That holds
// because every row is refused: a row that compiled would leave a file behind for the rows after
// it.
TEST(FileStatements, UsesRefusesWhatIsNoOrdinaryDisplayFile) {
  ScratchFolder run;
  const std::string drive = make_board(run);
  struct Case {
    const char* name;
    std::string control;
    Environment env;
    std::string detail;
  };
  const Environment with_d = {{"TARN_DRIVE_D", drive}};
  // The detail is the name looked for, in capitals and with .BBS, even where the control file
  // typed .txt. The row with an empty environment names a file that does exist in the board, so
  // the missing drive setting alone must cause the refusal.
  const Case cases[] = {
      {"another extension only", "uses rookie d:\\board\\rookie.txt\n", with_d,
       "D:\\BOARD\\ROOKIE.BBS"},
      {"a folder of the name", "uses logo d:\\board\\logo\n", with_d, "D:\\BOARD\\LOGO.BBS"},
      {"a link that leads nowhere", "uses byebye d:\\board\\byebye\n", with_d,
       "D:\\BOARD\\BYEBYE.BBS"},
      {"a drive without a folder",
       "uses welcome d:\\board\\welcome\n",
       {},
       "D:\\BOARD\\WELCOME.BBS"},
      {"another drive", "uses welcome e:\\board\\welcome\n", with_d, "E:\\BOARD\\WELCOME.BBS"},
      {"the drive's files are not in the current folder", "uses welcome board\\welcome\n", with_d,
       "BOARD\\WELCOME.BBS"},
  };
  for (const Case& c : cases) {
    const Compiled result = compile_in(run, c.control, c.env);
    EXPECT_EQ(result.run.status, 1) << c.name;
    EXPECT_EQ(result.run.err, fault(no_comment, 1, "File not found", c.detail)) << c.name;
    EXPECT_FALSE(result.file.has_value()) << c.name;
  }
}

// Neither file exists and no folder is given for drive D:, so a lookup made by either statement
// would end the run with a fault.
TEST(FileStatements, FileAndPathNeverLookForTheDisplayFile) {
  const Compiled result = compile("file welcome d:\\board\\welcome.txt\npath logo nowhere\n");
  ASSERT_EQ(result.run.status, 0) << result.run.err;
  EXPECT_EQ(result.file,
            expected_file({{welcome_file, "D:\\BOARD\\WELCOME"}, {logo_file, "NOWHERE"}}));
}

// Log statements that bring the pool to `used` bytes: each line stores its text and a NUL.
std::string fill_pool_to(int used, std::vector<PoolText>& texts) {
  std::string control;
  // Two bytes are already taken by the zeros that open the pool. The loop needs something left to
  // fill, so `used` must be above 2; otherwise no text is added and texts.back() below has no
  // element.
  int left = used - 2;
  while (left > 0) {
    // For 32763 bytes, 32761 remain: 273 texts of 119 characters with their NULs take 32760, and
    // the last byte goes to an empty text, which still costs its NUL. That makes 274 lines.
    const int size = left > 120 ? 120 : left;  // the text and its NUL
    const std::string text(static_cast<std::size_t>(size - 1), 'L');
    control += "log " + text + "\n";
    // Slot 0 for now, as each later log statement takes the log field over from the one before.
    texts.push_back({0, text});
    left -= size;
  }
  // Just the last text is still referred to by the log field when the compiler finishes.
  texts.back().slot = log_file;
  return control;
}

// The capacity is 32767 bytes, counting the two opening zeros and each NUL. The pool is filled to
// 32763, then one statement is added that fits exactly or is too long.
TEST(FileStatements, TextsFillThePoolToItsCapacityAndNoFurther) {
  std::vector<PoolText> texts;
  const std::string full = fill_pool_to(32767 - 4, texts);
  // Every filler text came from one line, so this is also the number of lines before the added
  // statement, whose fault must be reported on the next one.
  const int lines = static_cast<int>(texts.size());

  // Four bytes left: a name of three characters and its NUL fit exactly.
  {
    std::vector<PoolText> expected = texts;
    expected.push_back({welcome_file, "ABC"});
    const Compiled result = compile(full + "file welcome abc.txt\n");
    ASSERT_EQ(result.run.status, 0) << result.run.err;
    // 316 bytes of head followed by a completely full pool.
    EXPECT_EQ(result.file->size(), 316u + 32767u);
    EXPECT_EQ(result.file, expected_file(expected));
  }
  // Each statement needs at least five bytes where four are left: ABCD and its NUL take five. What
  // counts is the text as stored, not as typed, so "a" overflows as a user file because it becomes
  // A.BBS, six bytes with its NUL. The detail shows that stored form.
  const struct {
    std::string statement;
    std::string message;
    std::string detail;
  } too_much[] = {
      {"file welcome abcd.txt\n", "Out of room for texts", "ABCD"},
      {"path system abcd\\\n", "Out of room for texts", "ABCD\\"},
      {"file password a\n", "Out of room for texts", "A.BBS"},
      {"log abcd\n", "Out of room for texts", "ABCD"},
      {"extern zmodem abcd\n", "Out of room for texts", "ABCD"},
  };
  for (const auto& t : too_much) {
    expect_fault(t.statement, full + t.statement,
                 fault(no_comment, lines + 1, t.message, t.detail));
  }
}

}  // namespace
}  // namespace tarn::test
