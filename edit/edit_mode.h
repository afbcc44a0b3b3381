// TarnCtl's edit modes, --set and --unset: the control file found as a compile finds it, edited in
// place under its lock by the language core's edit, and written back with the atomic, durable
// replace; or, with --dry-run, the change shown as a unified diff and nothing written.
#pragma once

#include "common/command_line.h"
#include "language/edit_engine/edit_engine.h"

namespace tarn {

/// The exit status of an edit whose command line is refused, before anything is tried.
inline constexpr int EDIT_USAGE_STATUS = 2;

/// The exit status of an edit that wrote the file but could not write its report.
inline constexpr int EDIT_UNREPORTED_STATUS = 3;

/// Runs TarnCtl --set [--dry-run] [--force] or --unset [--dry-run] BASE ITEM...: each ITEM a
/// statement to set or a key to unset; --force writes a statement that the check warns about.
/// Returns the exit status: 0 when the file was written or already said it, 1 when the edit is
/// refused or fails and the file is as it was, EDIT_USAGE_STATUS for a refused command line,
/// EDIT_UNREPORTED_STATUS when the file is written but the changes could not be reported.
int run_edit(EditKind kind, const CommandLine& line);

}  // namespace tarn
