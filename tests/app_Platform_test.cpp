// SPDX-License-Identifier: MIT
// The window platform the program asks for: X11 under Wayland unless the
// user chose, so that windows can be put back where they were.
#include "app/Platform.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/WavFixture.h"

TEST(ChosenWindowPlatform, X11WhenADisplayIsThereAndNothingWasChosen) {
    struct SCase {
        const char* pszQtPlatform;
        const char* pszDisplay;
        bool bOption;
        const char* pszExpected;
    };
    const SCase cases[] = {
        {nullptr, ":0", false, "xcb"},
        {"", ":0", false, "xcb"},
        {"wayland", ":0", false, nullptr},
        {"offscreen", ":0", false, nullptr},
        {nullptr, ":0", true, nullptr},
        {nullptr, nullptr, false, nullptr},
        {nullptr, "", false, nullptr},
    };
    for (const SCase& c : cases) {
        const char* pszChosen = ChosenWindowPlatform(c.pszQtPlatform, c.pszDisplay, c.bOption);
        EXPECT_EQ(std::string(pszChosen ? pszChosen : "-"), std::string(c.pszExpected ? c.pszExpected : "-"))
            << (c.pszQtPlatform ? c.pszQtPlatform : "(unset)") << " " << (c.pszDisplay ? c.pszDisplay : "(unset)");
    }
}

std::vector<std::string> g_passedOn;

void Collect(QtMsgType, const QMessageLogContext&, const QString& strMessage) {
    g_passedOn.push_back(strMessage.toStdString());
}

// Qt's own note, as Qt words it when asked for the runtime folder without
// XDG_RUNTIME_DIR, is dropped; its other messages go on as before.
TEST(RuntimeFolderNote, OnlyQtsNoteOfAMissingRuntimeFolderIsDropped) {
    const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string strRuntime = pszRuntime ? pszRuntime : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    // Qt makes the folder it falls back on in the temporary one: ours, not /tmp.
    const CTempDir tmp;
    const char* pszTmp = std::getenv("TMPDIR");
    const std::string strTmp = pszTmp ? pszTmp : "";
    ::setenv("TMPDIR", tmp.Path().c_str(), 1);
    g_passedOn.clear();
    const QtMessageHandler pBefore = qInstallMessageHandler(Collect);
    DropRuntimeFolderNote();
    (void)QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qWarning("QStandardPaths: wrong permissions on runtime directory /x");
    qInstallMessageHandler(pBefore);
    if (pszRuntime)
        ::setenv("XDG_RUNTIME_DIR", strRuntime.c_str(), 1);
    if (pszTmp)
        ::setenv("TMPDIR", strTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(g_passedOn, std::vector<std::string>{"QStandardPaths: wrong permissions on runtime directory /x"});
}
