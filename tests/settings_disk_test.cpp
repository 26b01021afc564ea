// SPDX-License-Identifier: MIT
// Saving the settings onto a full disk: nothing is reported, and the file the
// last run wrote keeps every byte it had.

#include "settings/SnipSettings.h"
#include "support/SmallTmpfs.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsFullDiskTest, AFailedSaveKeepsTheOldFile) {
    CSmallTmpfs disk(64 * 1024);
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.WhyNot();
    const std::string strFolder = disk.Path() + "/";
    CutParamBlock params;
    {
        CSnipSettings settings(strFolder);
        params.nTailBlankSec = 75;
        settings.SetCutParams(params);
        settings.SetLastFolder("/home/u/sounds");
    }
    const Bytes old = ReadBytes(disk / "Snipwright.ini");
    ASSERT_EQ(old.size(), CSnipSettings::kImageSize);
    ASSERT_TRUE(disk.FillUp("filler"));

    {
        CSnipSettings settings(strFolder);
        EXPECT_FALSE(settings.IsSettingsFileMissing());
        EXPECT_EQ(settings.GetCutParams(), params);
        settings.ResetCutParams();
        settings.SetLastFolder("/somewhere/else");
    }
    EXPECT_EQ(ReadBytes(disk / "Snipwright.ini"), old);
    EXPECT_EQ(disk.List(), (std::vector<std::string>{"Snipwright.ini", "filler"}));
}

}  // namespace
