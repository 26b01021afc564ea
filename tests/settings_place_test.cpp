// SPDX-License-Identifier: MIT
// Which settings file a run uses: beside the program when the program's folder
// holds one or takes new files, otherwise in the user's settings folder.

#include "platform/Folders.h"
#include "settings/SettingsPlace.h"
#include "settings/SnipSettings.h"
#include "support/ReadOnlyFolder.h"
#include "support/WavFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

class SettingsPlaceTest : public ::testing::Test {
protected:
    // Two levels that do not exist yet: the first save makes both.
    std::string UserFolder() const { return m_home / "config/snipwright/"; }
    std::string UserIni() const { return UserFolder() + "Snipwright.ini"; }

    static CutParamBlock SomeParams() {
        CutParamBlock params;
        params.nFromSec = 12;
        params.nTailBlankMs = 345;
        return params;
    }

    CTempDir m_home;
};

TEST_F(SettingsPlaceTest, AWritableProgramFolderKeepsTheFile) {
    CTempDir program;
    {
        CSnipSettings settings(program.Path() + "/", UserFolder());
        EXPECT_EQ(settings.GetSettingsPath(), program / "Snipwright.ini");
        EXPECT_TRUE(settings.IsSettingsFileMissing());
    }
    EXPECT_EQ(ReadBytes(program / "Snipwright.ini").size(), CSnipSettings::kImageSize);
    EXPECT_TRUE(m_home.List().empty());
}

TEST_F(SettingsPlaceTest, AReadOnlyProgramFolderSendsTheFileToTheUserFolder) {
    CReadOnlyFolder program;
    if (!program.Seal())
        GTEST_SKIP() << program.WhyNot();
    const std::string strProgram = program.Path() + "/";
    {
        CSnipSettings settings(strProgram, UserFolder());
        EXPECT_EQ(settings.GetSettingsPath(), UserIni());
        EXPECT_TRUE(settings.IsSettingsFileMissing());  // the guide is shown
        settings.SetCutParams(SomeParams());
        settings.SetLastFolder("/snd");
    }
    EXPECT_EQ(ReadBytes(UserIni()).size(), CSnipSettings::kImageSize);
    EXPECT_TRUE(program.List().empty());
    {
        CSnipSettings settings(strProgram, UserFolder());
        EXPECT_FALSE(settings.IsSettingsFileMissing());
        EXPECT_EQ(settings.GetCutParams(), SomeParams());
        EXPECT_EQ(settings.GetLastFolder(), "/snd");
        EXPECT_EQ(settings.GetProgramFolder(), strProgram);  // the readme is still found beside the program
    }
}

TEST_F(SettingsPlaceTest, AFileInAReadOnlyProgramFolderStaysTheOnlyOne) {
    CReadOnlyFolder program;
    const std::string strProgram = program.Path() + "/";
    {
        CSnipSettings settings(strProgram);
        settings.SetCutParams(SomeParams());
    }
    const Bytes old = ReadBytes(program / "Snipwright.ini");
    if (!program.Seal())
        GTEST_SKIP() << program.WhyNot();
    {
        CSnipSettings settings(strProgram, UserFolder());
        EXPECT_EQ(settings.GetSettingsPath(), program / "Snipwright.ini");
        EXPECT_FALSE(settings.IsSettingsFileMissing());
        EXPECT_EQ(settings.GetCutParams(), SomeParams());
        settings.ResetCutParams();
    }
    // The save failed without a word, and nothing went anywhere else.
    EXPECT_EQ(ReadBytes(program / "Snipwright.ini"), old);
    EXPECT_TRUE(m_home.List().empty());
}

// Settings kept in the user's folder while the program's folder was
// read-only are still read and written there once it may take files again.
TEST_F(SettingsPlaceTest, SettingsInTheUserFolderStayThereWhenTheProgramFolderBecomesWritable) {
    ASSERT_TRUE(MakeFolders(UserFolder()));
    {
        CSnipSettings earlier(UserFolder());
        earlier.SetCutParams(SomeParams());
    }
    CTempDir program;
    {
        CSnipSettings settings(program.Path() + "/", UserFolder());
        EXPECT_EQ(settings.GetSettingsPath(), UserIni());
        EXPECT_FALSE(settings.IsSettingsFileMissing());  // no guide
        EXPECT_EQ(settings.GetCutParams(), SomeParams());
        settings.ResetCutParams();
    }
    EXPECT_TRUE(program.List().empty());
    EXPECT_EQ(CSnipSettings(UserFolder()).GetCutParams(), CutParamBlock());
}

// An installed copy, <prefix>/bin/ beside <prefix>/share/snipwright/, whose bin
// folder the user may write (root in /usr/bin, a user's own ~/.local).
TEST_F(SettingsPlaceTest, AWritableInstalledBinFolderStillSendsTheFileToTheUserFolder) {
    CTempDir prefix;
    ASSERT_TRUE(MakeFolders(prefix / "bin") && MakeFolders(prefix / "share/snipwright"));
    const std::string strProgram = prefix / "bin/";
    {
        CSnipSettings settings(strProgram, UserFolder());
        EXPECT_EQ(settings.GetSettingsPath(), UserIni());
    }
    EXPECT_EQ(ReadBytes(UserIni()).size(), CSnipSettings::kImageSize);
    EXPECT_FALSE(IsRegularFile(strProgram + "Snipwright.ini"));
}

TEST_F(SettingsPlaceTest, AFileBesideAnInstalledCopyIsStillTheOne) {
    CTempDir prefix;
    ASSERT_TRUE(MakeFolders(prefix / "bin") && MakeFolders(prefix / "share/snipwright"));
    const std::string strProgram = prefix / "bin/";
    { CSnipSettings settings(strProgram); }  // no user folder: written beside the program
    CSnipSettings settings(strProgram, UserFolder());
    EXPECT_EQ(settings.GetSettingsPath(), strProgram + "Snipwright.ini");
    EXPECT_FALSE(settings.IsSettingsFileMissing());
}

// Sets or clears one environment variable for the life of the object.
class CScopedEnv {
public:
    CScopedEnv(const char* pszName, std::optional<std::string> value) : m_pszName(pszName) {
        if (const char* pszOld = std::getenv(pszName))
            m_old = pszOld;
        Set(value);
    }
    ~CScopedEnv() { Set(m_old); }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(m_pszName, value->c_str(), 1);
        else
            ::unsetenv(m_pszName);
    }
    const char* m_pszName;
    std::optional<std::string> m_old;
};

TEST(UserSettingsFolderTest, FollowsXdgConfigHomeOrTheHome) {
    struct SCase {
        std::optional<std::string> xdg;
        std::string strHome;
        std::string strFolder;
    };
    const SCase kCases[] = {
        {"/cfg", "/home/u", "/cfg/snipwright/"},
        {std::nullopt, "/home/u", "/home/u/.config/snipwright/"},
        {"", "/home/u/", "/home/u/.config/snipwright/"},
        {"relative/cfg", "/home/u", "/home/u/.config/snipwright/"},  // not absolute: ignored
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        CScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        CScopedEnv home("HOME", c.strHome);
        EXPECT_EQ(UserSettingsFolder(), c.strFolder);
    }
}

}  // namespace
