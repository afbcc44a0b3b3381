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

namespace tarn {
namespace {

// A DOS name's bytes 128 to 255 also match a host name spelt with their code page 437
// characters in UTF-8; the raw bytes are tried first.
TEST(HostNamesInUtf8, ADosNameMatchesItsUtf8SpellingAfterItsRawBytes) {
  test::ScratchFolder folder;
  folder.write("Txt/BEGR\xC3\x9CSSUNG.BBS", "x");   // Ü in UTF-8
  folder.write("Txt/gr\xC3\xBC\xC3\x9F.bbs", "x");  // grüß, in another case
  folder.write(
      "Both/\x81"
      "BER.BBS",
      "x");  // the raw byte of ü
  folder.write(
      "Both/\xC3\xBC"
      "BER.BBS",
      "x");  // and its UTF-8 spelling
  setenv("TARN_DRIVE_D", folder.path().c_str(), 1);
  const std::string root = folder.path();
  const std::pair<const char*, std::string> cases[] = {
      {"D:\\TXT\\BEGR\x9ASSUNG.BBS", root + "/Txt/BEGR\xC3\x9CSSUNG.BBS"},
      {"D:\\TXT\\GR\x81\xE1.BBS", root + "/Txt/gr\xC3\xBC\xC3\x9F.bbs"},
      {"D:\\BOTH\\\x81"
       "BER.BBS",
       root + "/Both/\x81"
              "BER.BBS"},
  };
  for (const auto& [dos_name, host] : cases) {
    EXPECT_EQ(platform::host_path(dos_name, platform::NameCharacters::dos), host) << dos_name;
  }
  unsetenv("TARN_DRIVE_D");
}

}  // namespace
}  // namespace tarn
