// A parameter file read back by the reading rules, as both programs load it: the refusals in
// their order, the pool as it lies in the file, the texts of the slots, damaged ones among them,
// and which value codes have a meaning.
#include "common/parameter_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/parameter_bytes.h"
#include "support/parameter_fields.h"
#include "support/scratch_folder.h"

namespace tarn {
namespace {

using test::default_parameter_file;
using test::put_u16;

using test::field::log_file;
using test::field::sysop_name;

std::optional<LoadFault> load(const std::string& bytes, ParameterFile& file) {
  const std::vector<std::uint8_t> data = test::as_bytes(bytes);
  return load_parameter_file(data, data.size(), file);
}

TEST(ParameterFile, RefusesInTheOrderOfTheReadingRules) {
  std::string version_6 = default_parameter_file();
  version_6[0] = 6;
  struct Case {
    std::string bytes;
    std::optional<LoadFault> fault;
  };
  const Case cases[] = {
      {"", LoadFault::too_short},
      {default_parameter_file().substr(0, 317), LoadFault::too_short},
      {version_6.substr(0, 317), LoadFault::too_short},
      {version_6, LoadFault::other_version},
      {default_parameter_file(), std::nullopt},
  };
  for (const Case& c : cases) {
    ParameterFile file;
    EXPECT_EQ(load(c.bytes, file), c.fault) << c.bytes.size();
  }
}

TEST(ParameterFile, HoldsTheRecordThePoolAsItLiesAndTheRealLength) {
  // Two texts for the sysop's name, the first of them dead, and the log file's name.
  std::string bytes = default_parameter_file();
  bytes += std::string("Old Name\0New Name\0C:\\TARN.LOG\0", 30);
  put_u16(bytes, sysop_name, 11);
  put_u16(bytes, log_file, 20);
  put_u16(bytes, 0x00B, 19200);
  ParameterFile file;
  ASSERT_EQ(load(bytes, file), std::nullopt);
  EXPECT_EQ(file.length, bytes.size());
  EXPECT_EQ(file.record.version, 7);
  EXPECT_EQ(file.record.max_baud, 19200);
  EXPECT_EQ(file.record.slot(StringSlot::sysop_name), 11);
  const std::span<const std::uint8_t> pool = pool_bytes(file);
  EXPECT_EQ(std::string(pool.begin(), pool.end()), bytes.substr(0x13C));
  EXPECT_STREQ(slot_text(file, StringSlot::sysop_name), "New Name");
  EXPECT_STREQ(slot_text(file, StringSlot::log_file), "C:\\TARN.LOG");
  EXPECT_STREQ(slot_text(file, StringSlot::modem_init), "");
  EXPECT_FALSE(slot_is_damaged(file, StringSlot::modem_init));
}

TEST(ParameterFile, ASlotAtOrPastTheEndOfThePoolIsDamaged) {
  // A pool of five bytes: offsets 0 to 4, the last text without its NUL.
  std::string bytes = default_parameter_file() + "XAB";
  struct Case {
    std::uint16_t slot;
    bool damaged;
    const char* text;
  };
  const Case cases[] = {
      {0, false, ""},         {1, false, ""},         {2, false, "XAB"},          {4, false, "B"},
      {5, true, "<damaged>"}, {6, true, "<damaged>"}, {65535, true, "<damaged>"},
  };
  for (const Case& c : cases) {
    put_u16(bytes, log_file, c.slot);
    ParameterFile file;
    ASSERT_EQ(load(bytes, file), std::nullopt);
    EXPECT_EQ(slot_is_damaged(file, StringSlot::log_file), c.damaged) << c.slot;
    EXPECT_STREQ(slot_text(file, StringSlot::log_file), c.text) << c.slot;
  }
}

TEST(ParameterFile, ALongFileIsReadAsFarAsASlotReaches) {
  // Of a file of 3 GB, the head image and pool offsets 1 to 65,535; its length stays what it is.
  std::string bytes = default_parameter_file();
  bytes.resize(317 + 65535, '\0');
  bytes.replace(0x13C + 65534, 2, "YZ");
  put_u16(bytes, log_file, 65534);
  ParameterFile file;
  ASSERT_EQ(load_parameter_file(test::as_bytes(bytes), std::uint64_t{3} << 30, file), std::nullopt);
  EXPECT_EQ(file.length, std::uint64_t{3} << 30);
  EXPECT_EQ(pool_bytes(file).size(), 65536u);
  EXPECT_STREQ(slot_text(file, StringSlot::log_file), "YZ");
  EXPECT_FALSE(slot_is_damaged(file, StringSlot::log_file));
}

TEST(ParameterFile, TellsTheCodesThatHaveAMeaning) {
  for (const int method : {0, 1, 2, 3, 4}) EXPECT_TRUE(method_is_known(method)) << method;
  for (const int method : {5, 255}) EXPECT_FALSE(method_is_known(method)) << method;
  for (const int style : {-32768, -2, -1, 0, 1, 2, 3, 6, 7}) {
    EXPECT_TRUE(date_style_is_known(static_cast<std::int16_t>(style))) << style;
  }
  for (const int style : {4, 5, 8, 32767}) {
    EXPECT_FALSE(date_style_is_known(static_cast<std::int16_t>(style))) << style;
  }
  for (const int mode : {0, 1, 2}) EXPECT_TRUE(kill_mode_is_known(mode)) << mode;
  for (const int mode : {3, 255}) EXPECT_FALSE(kill_mode_is_known(mode)) << mode;
  EXPECT_EQ(unknown_code_text(5), "<unknown-5>");
  EXPECT_EQ(unknown_code_text(255), "<unknown-255>");
}

}  // namespace
}  // namespace tarn
