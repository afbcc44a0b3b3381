// DOS names on the host: separators, drive folders and names that differ in case only.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/platform.h"
#include "support/scratch_folder.h"

namespace tarn {
namespace {

using test::ScratchFolder;

class HostNames : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.write("Board/Welcome.bbs", "x");
    folder.write("Board/MENU.BBS", "x");
    folder.write("board/other.bbs", "x");
    folder.write("Twice/abc", "x");
    folder.write("Twice/ABC", "x");
    folder.write("Twice/Abc", "x");
    setenv("TARN_DRIVE_D", folder.path().c_str(), 1);
    unsetenv("TARN_DRIVE_Q");
  }
  void TearDown() override { unsetenv("TARN_DRIVE_D"); }
  ScratchFolder folder;
};

TEST_F(HostNames, DriveFolderSeparatorsAndCase) {
  const std::string root = folder.path();
  struct Case {
    const char* dos_name;
    std::string host;
  };
  const Case cases[] = {
      {"D:\\BOARD\\WELCOME.BBS", root + "/Board/Welcome.bbs"},  // "Board" sorts before "board"
      {"d:\\BOARD\\menu.bbs", root + "/Board/MENU.BBS"},
      {"d:\\board\\menu.bbs", root + "/board/menu.bbs"},  // "board" exists as written
      {"D:MENU.BBS", root + "/MENU.BBS"},                 // kept as written: there is no such file
      {"D:\\Twice\\aBc", root + "/Twice/ABC"},            // the first by byte value
      {"D:\\Twice\\abc", root + "/Twice/abc"},            // exists as written
      {"D:\\NEW\\FILE.PRM", root + "/NEW/FILE.PRM"},
      {"D:/Board/Welcome.bbs", root + "/Board/Welcome.bbs"},
  };
  for (const Case& c : cases) {
    const auto host = platform::host_path(c.dos_name);
    ASSERT_TRUE(host.has_value()) << c.dos_name;
    EXPECT_EQ(*host, c.host) << c.dos_name;
  }
}

TEST_F(HostNames, ADriveWithoutAFolderDoesNotExist) {
  EXPECT_FALSE(platform::host_path("Q:\\BBS.CTL").has_value());
  platform::InputFile file;
  EXPECT_EQ(platform::open_for_reading("Q:\\BBS.CTL", file), ENOENT);
}

TEST_F(HostNames, RootedNamesStartAtTheRootAndAFolderIsNoFile) {
  const std::string dos = folder.path() + "\\BOARD";
  EXPECT_EQ(*platform::host_path(dos), folder.path() + "/Board");
  platform::InputFile file;
  EXPECT_EQ(platform::open_for_reading(dos, file), EISDIR);
  EXPECT_FALSE(platform::ordinary_file_size(dos).has_value());
  EXPECT_EQ(platform::ordinary_file_size(dos + "\\welcome.bbs"), 1u);
}

}  // namespace
}  // namespace tarn
