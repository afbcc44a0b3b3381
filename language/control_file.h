// Finding the control file: under its name, then in the folders of CTL and PATH, as the compile
// and the check both look for it; and the open file as the source of the text reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "language/text_reader.h"
#include "platform/platform.h"

namespace tarn {

/// The name of the control file of a base name: the base with the extension Ctl.
std::string control_file_name(const std::string& base);

/// A control file that has been found and opened.
struct FoundControlFile {
  platform::InputFile file;
  std::string name;  // the DOS name under which it was opened: the name given, or a folder's
};

/// Opens the control file `name`, or where it is not found and its name has no drive or leading
/// separator, the first file of that name in a folder of CTL (";" between folders) or PATH (the
/// host's separator), each up to its first empty element. Returns 0, or the error of the attempt
/// under the name itself.
int open_control_file(const std::string& name, FoundControlFile& found);

/// An open control file as the bytes of the text reader; closed when it goes, however the run
/// ends.
class ControlFileSource final : public ByteSource {
 public:
  explicit ControlFileSource(platform::InputFile file) : file_(file) {}
  ~ControlFileSource() override { platform::close_file(file_); }
  ControlFileSource(const ControlFileSource&) = delete;
  ControlFileSource& operator=(const ControlFileSource&) = delete;
  long read(std::span<std::uint8_t> buffer, int& error) override {
    return platform::read_block(file_, buffer, error);
  }

 private:
  platform::InputFile file_;
};

}  // namespace tarn
