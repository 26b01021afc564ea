// SPDX-License-Identifier: MIT
// A time group's text, without the window.
#include "ui/widgets/TimeText.h"

#include <gtest/gtest.h>

TEST(TimeText, IsUnpaddedKeepsTheSignAndLeavesOutMinutesWhereTheGroupHasNone) {
    EXPECT_EQ(FormatTimeText(12, 5, 7), "12 分 5 秒 7 ﾐﾘ秒");
    EXPECT_EQ(FormatTimeText(std::nullopt, 60, 999), "60 秒 999 ﾐﾘ秒");
    EXPECT_EQ(FormatTimeText(-1, -20, -300), "-1 分 -20 秒 -300 ﾐﾘ秒");
}
