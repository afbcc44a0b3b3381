// TarnCtl --lsp in real editors, run headless: Neovim through its own client (vim.lsp, with the
// setup of contrib/nvim) and Emacs through eglot (with contrib/emacs/tarnctl.el). Each opens a
// faulty control file, reads the diagnostics, applies a quick fix (of the check's suggestion, or
// of a flag's word off) and sees the diagnostic go; eglot, which shows no related places, shows a
// finding's note in its message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/chart_text.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

const fs::path source_dir = TARN_SOURCE_DIR;

constexpr char faulty_file[] = "; board\nverbose\nbawd 2400\nsnoop off\n";
constexpr char bawd_message[] =
    "Command expected: ' 2400' (unknown word 'bawd'; did you mean 'baud'?)";

// Puts text in single quotes for Lua, with a backslash before each backslash and single quote, so
// that a Windows path reads back unchanged. Line breaks are not escaped, so the text must hold
// none.
std::string lua_string(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// What Neovim says when it opens the faulty file, asks for the quick fixes of the line `line`
// (from 0) and applies the first: the diagnostics before, the titles of the fixes, the buffer's
// lines after the edit (joined by '|') and the diagnostics once there is one left.
std::string neovim_quick_fix(int line) {
  const std::string nvim = TARN_NVIM;
  ScratchFolder folder;
  folder.write("Bbs.Ctl", faulty_file);
  const std::string at = std::to_string(line);
  const std::string script =
      "vim.opt.runtimepath:prepend(" + lua_string((source_dir / "contrib/vim").string()) +
      ")\n"
      "vim.opt.runtimepath:prepend(" +
      lua_string((source_dir / "contrib/nvim").string()) +
      ")\n"
      "vim.g.tarnctl_lsp_cmd = { " +
      lua_string(TARNCTL_PATH) +
      ", '--lsp' }\n"
      "vim.cmd('runtime! ftdetect/tarnctl.vim')\n"
      "vim.cmd('runtime! plugin/tarnctl.lua')\n"
      "local out = {}\n"
      "local function errors()\n"
      "  local found = {}\n"
      "  for _, d in ipairs(vim.diagnostic.get(0)) do\n"
      "    local code = d.code or (d.user_data and d.user_data.lsp and d.user_data.lsp.code)\n"
      "    table.insert(found, d.lnum .. ':' .. d.col .. ':' .. d.end_col .. ':' .. d.severity ..\n"
      "      ':' .. tostring(code) .. ':' .. d.message)\n"
      "  end\n"
      "  table.sort(found)\n"
      "  return found\n"
      "end\n"
      "local ok, problem = pcall(function()\n"
      "  vim.cmd('edit Bbs.Ctl')\n"
      "  table.insert(out, 'filetype ' .. vim.bo.filetype)\n"
      "  vim.wait(10000, function() return #vim.diagnostic.get(0) >= 2 end, 20)\n"
      "  for _, line in ipairs(errors()) do table.insert(out, 'before ' .. line) end\n"
      "  local client = vim.lsp.get_active_clients()[1]\n"
      "  local params = { textDocument = vim.lsp.util.make_text_document_params(),\n"
      "    range = { start = { line = " +
      at + ", character = 0 }, ['end'] = { line = " + at +
      ", character = 0 } },\n"
      "    context = { diagnostics = {} } }\n"
      "  local answers = vim.lsp.buf_request_sync(0, 'textDocument/codeAction', params, 10000)\n"
      "  local first = nil\n"
      "  for _, answer in pairs(answers or {}) do\n"
      "    for _, action in ipairs(answer.result or {}) do\n"
      "      table.insert(out, 'action ' .. action.title)\n"
      "      first = first or action\n"
      "    end\n"
      "  end\n"
      "  if first then vim.lsp.util.apply_workspace_edit(first.edit, client.offset_encoding) end\n"
      "  table.insert(out, 'text ' .. table.concat(vim.api.nvim_buf_get_lines(0, 0, -1, true), "
      "'|'))\n"
      "  vim.wait(10000, function() return #vim.diagnostic.get(0) == 1 end, 20)\n"
      "  for _, line in ipairs(errors()) do table.insert(out, 'after ' .. line) end\n"
      "end)\n"
      "if not ok then table.insert(out, 'failed ' .. tostring(problem)) end\n"
      "vim.fn.writefile(out, 'nvim.out')\n"
      "vim.cmd('qall!')\n";
  folder.write("test.lua", script);
  const RunResult run = run_program(
      nvim, {.args = {"--headless", "--clean", "-n", "-i", "NONE", "-c", "luafile test.lua"},
             .folder = folder.path(),
             .env = {{"HOME", folder.path()}, {"XDG_STATE_HOME", folder / "state"}}});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::optional<std::string> out = folder.read("nvim.out");
  EXPECT_TRUE(out) << run.out << run.err;
  return out.value_or("");
}

const std::string flag_words_in_neovim =
    "3:6:9:2:flag_words:`snoop' reads no word after it: 'off' is not read, and the statement "
    "switches snoop mode on all the same; to leave it off, remove the line";

TEST(EditorClients, NeovimShowsTheDiagnosticsAndAppliesTheQuickFix) {
  if (std::string(TARN_NVIM).empty())
    GTEST_SKIP() << "Neovim is not installed (apt-get install neovim)";
  EXPECT_EQ(lines_of(neovim_quick_fix(2)),
            (std::vector<std::string>{
                "filetype tarnctl",
                "before 2:0:4:1:command_expected:" + std::string(bawd_message),
                "before " + flag_words_in_neovim,
                "action Change 'bawd' to 'baud'",
                "text ; board|verbose|baud 2400|snoop off",
                "after " + flag_words_in_neovim,
            }));
}

// `snoop off` switches snoop on: the first fix removes the line, and its title says so.
TEST(EditorClients, NeovimTakesTheFirstFixOfAFlagsWordOff) {
  if (std::string(TARN_NVIM).empty())
    GTEST_SKIP() << "Neovim is not installed (apt-get install neovim)";
  EXPECT_EQ(lines_of(neovim_quick_fix(3)),
            (std::vector<std::string>{
                "filetype tarnctl",
                "before 2:0:4:1:command_expected:" + std::string(bawd_message),
                "before " + flag_words_in_neovim,
                "action Remove the line (snoop stays off)",
                "action Remove the word (snoop stays on)",
                "text ; board|verbose|bawd 2400",
                "after 2:0:4:1:command_expected:" + std::string(bawd_message),
            }));
}

// The counterpart of lua_string for Emacs Lisp: the double quote is the one to escape here, and a
// single quote stays as it is.
std::string elisp_string(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The start of a batch Emacs script that runs the language server through eglot: eglot loaded
// (status 3 when it is missing), the support of contrib/emacs loaded and pointed at the build's
// TarnCtl, and a list `out` for what the script says.
std::string eglot_setup() {
  return "(package-initialize)\n"
         "(require 'eglot nil t)\n"
         "(unless (featurep 'eglot) (princ \"no eglot\\n\") (kill-emacs 3))\n"
         "(load " +
         elisp_string((source_dir / "contrib/emacs/tarnctl.el").string()) +
         " nil t)\n"
         "(setq tarnctl-lsp-command (list " +
         elisp_string(TARNCTL_PATH) +
         " \"--lsp\"))\n"
         "(setq eglot-sync-connect t eglot-autoshutdown t)\n"
         "(defvar out nil)\n";
}

TEST(EditorClients, EmacsEglotShowsTheDiagnosticsAndAppliesTheQuickFix) {
  const std::string emacs = TARN_EMACS;
  if (emacs.empty()) GTEST_SKIP() << "Emacs is not installed (apt-get install emacs-nox)";
  ScratchFolder folder;
  folder.write("Bbs.Ctl", faulty_file);
  const std::string script =
      eglot_setup() +
      "(defun say (text) (push text out))\n"
      "(defun diagnostics ()\n"
      "  (sort (mapcar (lambda (d)\n"
      "                  (format \"%d:%s:%s\" (line-number-at-pos (flymake-diagnostic-beg d))\n"
      "                          (flymake-diagnostic-type d) (flymake-diagnostic-text d)))\n"
      "                (flymake-diagnostics))\n"
      "        #'string<))\n"
      "(defun wait-for (test)\n"
      "  (let ((tries 0))\n"
      "    (while (and (not (funcall test)) (< tries 200))\n"
      "      (accept-process-output nil 0.05) (setq tries (1+ tries)))))\n"
      "(condition-case problem\n"
      "    (progn\n"
      "      (find-file \"Bbs.Ctl\")\n"
      "      (say (format \"mode %s\" major-mode))\n"
      "      (call-interactively (function eglot))\n"
      "      (wait-for (lambda () (eglot-current-server)))\n"
      "      (flymake-start)\n"
      "      (wait-for (lambda () (>= (length (flymake-diagnostics)) 2)))\n"
      "      (dolist (d (diagnostics)) (say (concat \"before \" d)))\n"
      "      (goto-char (point-min)) (forward-line 2)\n"
      "      (eglot-code-actions (line-beginning-position) (line-end-position) \"quickfix\" t)\n"
      "      (say (concat \"line \" (buffer-substring (line-beginning-position)"
      " (line-end-position))))\n"
      // eglot sends its changes when Emacs is idle, which a batch run never is: saving the buffer
      // sends them at once.
      "      (save-buffer)\n"
      "      (wait-for (lambda () (= (length (flymake-diagnostics)) 1)))\n"
      "      (dolist (d (diagnostics)) (say (concat \"after \" d)))\n"
      "      (eglot-shutdown (eglot-current-server)))\n"
      "  (error (say (format \"failed %S\" problem))))\n"
      "(with-temp-file \"emacs.out\" (dolist (line (reverse out)) (insert line \"\\n\")))\n"
      "(set-buffer-modified-p nil)\n"
      "(kill-emacs 0)\n";
  folder.write("test.el", script);
  const RunResult run = run_program(emacs, {.args = {"--batch", "-l", "test.el"},
                                            .folder = folder.path(),
                                            .env = {{"HOME", folder.path()}}});
  if (run.status == 3) GTEST_SKIP() << "eglot is not installed (apt-get install elpa-eglot)";
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::optional<std::string> out = folder.read("emacs.out");
  ASSERT_TRUE(out) << run.out << run.err;
  const std::string flag_words =
      "4:eglot-warning:TarnCtl [flag_words]: `snoop' reads no word after it: 'off' is not read, "
      "and the statement "
      "switches snoop mode on all the same; to leave it off, remove the line";
  EXPECT_EQ(lines_of(*out),
            (std::vector<std::string>{
                "mode tarnctl-mode",
                "before 3:eglot-error:TarnCtl [command_expected]: " + std::string(bawd_message),
                "before " + flag_words, "line baud 2400", "after " + flag_words}))
      << run.err;
}

// eglot 1.9 declares no relatedInformation and shows none: the note of the finding must stand in
// the message that flymake shows.
TEST(EditorClients, EmacsEglotShowsTheNotesOfAFindingInItsMessage) {
  const std::string emacs = TARN_EMACS;
  if (emacs.empty()) GTEST_SKIP() << "Emacs is not installed (apt-get install emacs-nox)";
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "; board\nuses welcome D:\\BOARD\\WELCOME\n");
  const std::string script =
      eglot_setup() +
      "(condition-case problem\n"
      "    (progn\n"
      "      (find-file \"Bbs.Ctl\")\n"
      "      (call-interactively (function eglot))\n"
      "      (let ((tries 0))\n"
      "        (while (and (null (flymake-diagnostics)) (< tries 200))\n"
      "          (unless (eglot-current-server) (error \"no server\"))\n"
      "          (flymake-start) (accept-process-output nil 0.05) (setq tries (1+ tries))))\n"
      "      (dolist (d (flymake-diagnostics))\n"
      "        (push (format \"%d:%s:%s\" (line-number-at-pos (flymake-diagnostic-beg d))\n"
      "                      (flymake-diagnostic-type d)\n"
      "                      (replace-regexp-in-string \"\\n\" \"\\\\n\"\n"
      "                                                (flymake-diagnostic-text d) t t))\n"
      "              out))\n"
      "      (eglot-shutdown (eglot-current-server)))\n"
      "  (error (push (format \"failed %S\" problem) out)))\n"
      "(with-temp-file \"emacs.out\" (dolist (line (reverse out)) (insert line \"\\n\")))\n"
      "(kill-emacs 0)\n";
  folder.write("test.el", script);
  const RunResult run = run_program(emacs, {.args = {"--batch", "-l", "test.el"},
                                            .folder = folder.path(),
                                            .env = {{"HOME", folder.path()}}});
  if (run.status == 3) GTEST_SKIP() << "eglot is not installed (apt-get install elpa-eglot)";
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::optional<std::string> out = folder.read("emacs.out");
  ASSERT_TRUE(out) << run.out << run.err;
  // The finding's text, then its note on a line of its own (written here as \n).
  EXPECT_EQ(lines_of(*out),
            (std::vector<std::string>{
                "2:eglot-error:TarnCtl [file_not_found]: File not found: "
                "'D:\\BOARD\\WELCOME.BBS'\\nno folder stands for the drive D: (TARN_DRIVE_D "
                "is not set), so nothing on it is found"}))
      << run.err;
}

}  // namespace
}  // namespace tarn::test
