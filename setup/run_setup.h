// The setup program's run: the control file opened, the terminal taken over, the keys handed to
// the model and its requests carried out, until the user leaves.
#pragma once

#include <string>

namespace tarn::setup {

struct SetupOptions {
  std::string base = "Bbs";
  bool compile = true;  // false with --no-compile: a save writes the control file only
};

/// Runs the setup; returns the exit status: 0 when the user leaves, 1 when it cannot start or its
/// last save failed. An ending signal ends it by that signal, the terminal put back first.
int run_setup(const SetupOptions& options);

}  // namespace tarn::setup
