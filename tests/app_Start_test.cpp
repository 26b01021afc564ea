// SPDX-License-Identifier: MIT
// What the window's command line answers before any window exists: --help
// and --version, printed and ended with 0 by the program itself, with no
// display to open.
#include "ProgramCopies.h"
#include "app/StartOptions.h"
#include "res/Project.h"
#include "support/MoFile.h"
#include "support/ShownLanguage.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StartRequest, TheFirstOfHelpAndVersionDecides) {
    struct SCase {
        std::vector<std::string> args;
        EStartRequest eExpected;
    };
    const SCase kCases[] = {
        {{}, EStartRequest::Window},
        {{"-platform", "offscreen"}, EStartRequest::Window},
        {{"--helpme"}, EStartRequest::Window},
        {{"-h"}, EStartRequest::Help},
        {{"--help"}, EStartRequest::Help},
        {{"-platform", "xcb", "--version"}, EStartRequest::Version},
        {{"--version", "--help"}, EStartRequest::Version},
    };
    for (const SCase& c : kCases) {
        std::vector<char*> argv{const_cast<char*>("snipwright")};
        for (const std::string& s : c.args)
            argv.push_back(const_cast<char*>(s.c_str()));
        argv.push_back(nullptr);
        EXPECT_EQ(StartRequestOf(static_cast<int>(argv.size() - 1), argv.data()), c.eExpected)
            << testing::PrintToString(c.args);
    }
}

QProcessEnvironment WithoutDisplay() {
    CoreApp();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* pszName : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(pszName);
    return env;
}

TEST(StartRequest, HelpAndVersionNeedNoDisplay) {
    const QProcessEnvironment env = WithoutDisplay();
    const std::pair<const char*, std::string> kCases[] = {
        {"--help", StartHelpText()},
        {"-h", StartHelpText()},
        {"--version", StartVersionText()},
    };
    EXPECT_EQ(StartVersionText().rfind("snipwright " SNIP_VERSION "\nCopyright (C) 2026 the Snipwright authors\n", 0),
              0u);
    for (const auto& [pszOption, strExpected] : kCases) {
        SCOPED_TRACE(pszOption);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(SNIP_APP_PATH), {QString::fromLatin1(pszOption)});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(program.readAllStandardOutput().toStdString(), strExpected);
        EXPECT_EQ(program.readAllStandardError().toStdString(), "");
    }
}

// Without a display the program says so in one line, Qt's abort never
// reached; what Qt leaves of the command line is refused before any window.
TEST(StartRequest, NoDisplayAndArgumentsLeftOverAreSaidInOneLine) {
    struct SCase {
        const char* pszName;
        const char* pszDisplay;  // nullptr: none
        const char* pszPlatform;
        QStringList args;
        int nExit;
        std::string strErr;
    };
    const SCase kCases[] = {
        {"no display", nullptr, nullptr, {}, 1, NoSessionText()},
        {"no display, a file", nullptr, nullptr, {"a.wav"}, 1, NoSessionText()},
        // A display no server answers: Qt's platform cannot start.
        {"no server", ":987", nullptr, {}, 1, NoSessionText()},
        {"unknown option", nullptr, "offscreen", {"-style", "fusion", "--bogus"}, 2,
         "snipwright: unknown option '--bogus'; snipwright --help lists the options\n"},
        {"a file", nullptr, "offscreen", {"a.wav"}, 2,
         "snipwright: a.wav: the window takes no files on its command line; list them in the window, or cut "
         "them with snipwright-cli\n"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        QProcessEnvironment env = WithoutDisplay();
        if (c.pszDisplay)
            env.insert("DISPLAY", c.pszDisplay);
        if (c.pszPlatform)
            env.insert("QT_QPA_PLATFORM", c.pszPlatform);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(SNIP_APP_PATH), c.args);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.nExit);
        EXPECT_EQ(program.readAllStandardError().toStdString(), c.strErr);
        EXPECT_EQ(program.readAllStandardOutput().toStdString(), "");
    }
}

// A copy of the window alone in a folder, for an English user, with a
// damaged catalogue where it looks for one: it passes the catalogue over and
// answers as ever.
TEST(StartRequest, ADamagedCatalogueBesideALoneCopyIsPassedOver) {
    QProcessEnvironment env = WithoutDisplay();
    CTempDir lone;
    const QString strCopy = QString::fromStdString(CopyProgramAlone(lone.Path(), SNIP_APP_PATH));
    PutCatalogue(lone / "share/locale", "en", DamagedMo());
    for (const char* pszName : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(pszName);
    env.insert("LANG", "en_US.UTF-8");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(strCopy, {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardOutput().toStdString(), StartHelpText());
}

}  // namespace
