// The language server's diagnostics are the check's: for every control file that the tests use
// (the fuzz seeds and regressions, the bundled example, the faulty file of the README), the
// diagnostics on open, placed back in the file's lines and byte columns, are line for line what
// `TarnCtl --check` prints in the same folder on a UTF-8 terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/latin1.h"
#include "support/lsp_client.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

bool is_utf8(const std::string& bytes) {
  try {
    (void)json(bytes).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

// The text that an editor shows of a file: UTF-8 with its mark hidden, UTF-8, or Latin-1.
struct EditorText {
  std::string text;
  bool latin1 = false;
};

EditorText editor_text(const std::string& bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF") && is_utf8(bytes.substr(3))) return {bytes.substr(3)};
  if (is_utf8(bytes)) return {bytes};
  return {latin1_in_utf8(bytes), true};
}

// "LINE:COLUMN" of a protocol position (UTF-8 positions) in the file's own lines and bytes.
std::string file_place(const EditorText& editor, const json& position) {
  const std::string& text = editor.text;
  std::size_t offset = 0;
  for (int line = position["line"]; line > 0 && offset < text.size(); ++offset) {
    if (text[offset] == '\n' ||
        (text[offset] == '\r' && (offset + 1 == text.size() || text[offset + 1] != '\n'))) {
      --line;
    }
  }
  offset = std::min(text.size(), offset + position["character"].get<std::size_t>());
  const std::size_t line_start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  const std::size_t from = line_start == std::string::npos || offset == 0 ? 0 : line_start + 1;
  std::size_t column = 1;
  for (std::size_t i = from; i < offset; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!editor.latin1 || (byte & 0xC0) != 0x80) ++column;
  }
  const auto line =
      std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(from), '\n');
  return std::to_string(line + 1) + ":" + std::to_string(column);
}

// The check's report as the diagnostics say it, without the file's name.
std::string as_check_report(const EditorText& editor, const json& diagnostics) {
  static const char* kinds[] = {"", "error", "warning", "note", "note"};
  std::string report;
  for (const json& diagnostic : diagnostics) {
    report += file_place(editor, diagnostic["range"]["start"]) + ": " +
              kinds[diagnostic["severity"].get<int>()] + ": " +
              diagnostic["message"].get<std::string>() + "\n";
    for (const json& related : diagnostic.value("relatedInformation", json::array())) {
      report += file_place(editor, related["location"]["range"]["start"]) +
                ": note: " + related["message"].get<std::string>() + "\n";
    }
  }
  return report;
}

std::string without_file_names(const std::string& report, const std::string& file) {
  std::string result;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(start, end - start);
    if (line.starts_with(file + ":")) line.erase(0, file.size() + 1);
    result += line + "\n";
    start = end + 1;
  }
  return result;
}

struct ControlFile {
  std::string name;
  std::string bytes;
  bool with_example_files = false;  // beside the display files of the bundled example
};

std::vector<ControlFile> control_files() {
  std::vector<ControlFile> files;
  for (const char* kind : {"seeds", "regressions"}) {
    for (const std::string& path :
         files_in((fs::path(FUZZ_DIR) / kind / "control_file").string())) {
      files.push_back(
          {fs::path(path).lexically_relative(FUZZ_DIR).string(), read_file(path).value_or("")});
    }
  }
  files.push_back(
      {"examples/Bbs.Ctl", read_file(std::string(TARN_EXAMPLES_DIR) + "/Bbs.Ctl").value(), true});
  files.push_back({"the README's faulty file",
                   "; Bbs.Ctl -- my board\nSysop Morgan Tarnwell\nBawd 19200\nMinimum ; was 2400\n"
                   "Snoop off\nDefine Normal Time 45000\nUses Welcome D:\\BOARD\\WELCOME\n"
                   "Kill always # ask is too slow\nExit 40\nExit 50\n"});
  files.push_back({"a Latin-1 file", "; J\xFCrgen\nsysop J\xFCrgen ; x\nsnoop \xFC off\n"});
  return files;
}

TEST(LanguageServerAgreement, DiagnosticsOnOpenAreTheCheckReport) {
  const bool on_terminal = !testing_windows_programs();
  const std::vector<std::pair<std::string, std::string>> env = {
      {"LC_ALL", "C.UTF-8"}, {"TARN_DRIVE_D", "/nonexistent-drive-d"}};
  std::size_t findings = 0;
  for (const ControlFile& file : control_files()) {
    SCOPED_TRACE(file.name);
    ScratchFolder folder;
    if (file.with_example_files) {
      fs::copy(TARN_EXAMPLES_DIR, folder.path(), fs::copy_options::recursive);
    }
    folder.write("Bbs.Ctl", file.bytes);
    const RunResult check = run_tarnctl({.args = {"--check", "Bbs"},
                                         .folder = folder.path(),
                                         .env = env,
                                         .stdout_on_terminal = on_terminal});
    // On a pipe the texts keep their DOS bytes: only a report in ASCII can be compared.
    if (!on_terminal && !is_utf8(check.out)) continue;
    const EditorText editor = editor_text(file.bytes);
    const std::string uri = file_uri(folder / "Bbs.Ctl");
    const ServerRun server = run_server(
        framed_messages({request(0, "initialize",
                                 {{"capabilities",
                                   {{"general", {{"positionEncodings", json::array({"utf-8"})}}},
                                    {"textDocument",
                                     {{"publishDiagnostics", {{"relatedInformation", true}}}}}}}}),
                         notification("initialized"), did_open(uri, editor.text),
                         request(1, "shutdown"), notification("exit")}),
        folder.path(), {}, env);
    ASSERT_EQ(server.run.status, 0) << server.run.err;
    const json diagnostics = server.last_diagnostics(uri);
    ASSERT_TRUE(diagnostics.is_array());
    EXPECT_EQ(as_check_report(editor, diagnostics), without_file_names(check.out, "Bbs.Ctl"));
    findings += diagnostics.size();
  }
  // The files hold faults and traps of many kinds: the comparison is of more than empty reports.
  EXPECT_GT(findings, 30u);
}

}  // namespace
}  // namespace tarn::test
