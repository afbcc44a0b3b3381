// The board until the language core compiles in memory and edits in place: the values of the
// parameter file on the disk, a plan made of the edits' own values, and a save that is refused
// with its reason. The core's implementation of board.h takes this file's place.
#include <cerrno>
#include <cstdint>
#include <vector>

#include "common/file_names.h"
#include "common/parameter_file_disk.h"
#include "language/control_file.h"
#include "platform/platform.h"
#include "setup/board.h"

namespace tarn::setup {
namespace {

// The whole control file, or the error of a read.
int read_whole(platform::InputFile file, std::string& bytes) {
  std::vector<std::uint8_t> block(65536);
  for (;;) {
    int error = 0;
    const long count = platform::read_block(file, block, error);
    if (count < 0) return error;
    if (count == 0) return 0;
    bytes.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(count));
  }
}

}  // namespace

Opening open_board(const std::string& base) {
  Board board;
  board.base = base;
  board.control_file = control_file_name(base);
  FoundControlFile found;
  const int opened = open_control_file(board.control_file, found);
  if (opened == ENOENT) {
    board.is_new = true;
  } else if (opened != 0) {
    return {std::nullopt, board.control_file + ": " + platform::error_description(opened)};
  } else {
    board.control_file = found.name;
    const int read = read_whole(found.file, board.bytes);
    platform::close_file(found.file);
    if (read != 0) return {std::nullopt, found.name + ": " + platform::error_description(read)};
  }
  const std::string parameter_file = with_extension(base, "Prm");
  ParameterFile file;
  if (load_from_disk(parameter_file, file)) {
    board.values = default_values();
    board.problem = parameter_file + " cannot be read: the defaults are shown";
  } else {
    board.values = setting_values(file);
  }
  return {std::move(board), ""};
}

Plan plan_edits(const Board& board, std::span<const Edit> edits) {
  Plan plan;
  for (const SettingValue& value : board.values) {
    for (const Edit& edit : edits) {
      if (edit.setting != value.setting) continue;
      plan.lines.push_back(std::string(value.setting->key) + ": " + value.value + " -> " +
                           edit.shown);
    }
  }
  return plan;
}

SaveOutcome save_edits(const Board&, std::span<const Edit>, SaveSteps) {
  return {SaveStatus::failed, "this TarnSetup is built without the language core's edit engine"};
}

}  // namespace tarn::setup
