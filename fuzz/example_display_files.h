// The display files of the bundled example, as the fast fuzz targets' uses statements find them:
// held in memory, so that no input waits on the disk.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "language/compilation.h"

namespace tarn {

/// A DOS name exists when it is one of the example's display files, in its Display or Help folder,
/// on no drive or on C: or D: (where fuzz.sh puts the example), from the drive's top or not. Uses
/// statements ask in capitals; the names are kept so.
class ExampleDisplayFiles final : public DisplayFiles {
 public:
  bool exists(const std::string& dos_name) const override {
    std::string_view name = dos_name;
    if (name.starts_with("C:") || name.starts_with("D:")) name.remove_prefix(2);
    if (name.starts_with('\\')) name.remove_prefix(1);
    return std::find(names.begin(), names.end(), name) != names.end();
  }

 private:
  static constexpr std::array<std::string_view, 24> names = {
      "DISPLAY\\APPLIC.BBS",   "DISPLAY\\BULLETIN.BBS", "DISPLAY\\BYEBYE.BBS",
      "DISPLAY\\DAYLIMIT.BBS", "DISPLAY\\EDITOR.BBS",   "DISPLAY\\FILEAREA.BBS",
      "DISPLAY\\LOGO.BBS",     "DISPLAY\\MSGAREA.BBS",  "DISPLAY\\NEWUSER1.BBS",
      "DISPLAY\\NEWUSER2.BBS", "DISPLAY\\OUTSIDE.BBS",  "DISPLAY\\QUESTION.BBS",
      "DISPLAY\\QUOTES.BBS",   "DISPLAY\\RETURN.BBS",   "DISPLAY\\ROOKIE.BBS",
      "DISPLAY\\TIMEWARN.BBS", "DISPLAY\\TOOSLOW.BBS",  "DISPLAY\\WELCOME.BBS",
      "DISPLAY\\XFERBAUD.BBS", "HELP\\CONTENTS.BBS",    "HELP\\EDIT.BBS",
      "HELP\\INQUIRE.BBS",     "HELP\\LOCATE.BBS",      "HELP\\REPLACE.BBS"};
};

}  // namespace tarn
