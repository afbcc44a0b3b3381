// What only the Windows programs have, run under Wine: native drives, hidden files, devices,
// CR LF line ends.
#include <gtest/gtest.h>
