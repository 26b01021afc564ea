// SPDX-License-Identifier: MIT
// One copy per session, tried with real copies of the program side by side:
// the second is refused with its box and ends without touching anything; a
// lock that cannot be made lets the program run all the same.
#include "app/SnipApp.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ProgramCopies.h"
#include "support/ShownLanguage.h"
#include "res/Strings.h"
#include "settings/SnipSettings.h"

namespace {

// How a copy of the program started: it runs, or it was refused and ended.
struct SCopyStart {
    bool bRunning = false;
    QStringList lines;  // what it reported until then
};

class SingleCopyTest : public ProgramCopiesTest {
protected:
    void SetUp() override {
        ProgramCopiesTest::SetUp();
        m_strRuntime = MakeFolder("run");
    }
    void TearDown() override {
        for (const std::unique_ptr<QProcess>& pCopy : m_copies)
            End(*pCopy);
    }

    // A program folder as an earlier run left it.
    QString ProgramFolderWithSettings(const QString& strName) {
        const QString strFolder = MakeFolder(strName);
        CSnipSettings settings(strFolder.toStdString() + "/");
        return strFolder;
    }

    // With a locale, the copy starts as a user whose LANG names it.
    QProcess& Launch(const QString& strProgramFolder, const QString& strRuntime, const QString& strLocale = {}) {
        m_copies.push_back(std::make_unique<QProcess>());
        QProcess& copy = *m_copies.back();
        QProcessEnvironment env = CopyEnvironment(strRuntime);
        if (!strLocale.isEmpty()) {
            for (const char* pszName : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
                env.remove(pszName);
            env.insert("LANG", strLocale);
        }
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy.start(QStringLiteral(SNIP_APP_PROBE), {strProgramFolder + "/"});
        return copy;
    }
    // Reads what the copy reports until it runs or has ended.
    static SCopyStart Await(QProcess& copy) {
        SCopyStart start;
        for (;;) {
            while (copy.canReadLine()) {
                const QString strLine = QString::fromUtf8(copy.readLine()).chopped(1);
                if (strLine == "running") {
                    start.bRunning = true;
                    return start;
                }
                start.lines << strLine;
            }
            if (copy.state() == QProcess::NotRunning || !copy.waitForReadyRead(kWaitMs)) {
                if (copy.state() != QProcess::NotRunning)
                    return start;
                copy.waitForFinished(kWaitMs);
                if (!copy.canReadLine())
                    return start;
            }
        }
    }
    SCopyStart Start(const QString& strProgramFolder, const QString& strRuntime) {
        return Await(Launch(strProgramFolder, strRuntime));
    }
    // Closing its input ends a running copy's window, as the close box does.
    static void End(QProcess& copy) {
        copy.closeWriteChannel();
        if (!copy.waitForFinished(kWaitMs))
            copy.kill();
    }
    // strText: the box's words, the design's unless told.
    static void ExpectRefused(QProcess& copy, const SCopyStart& start,
                              const QString& strText = QString::fromStdString(LoadResString(IDS_ALREADY_RUNNING))) {
        EXPECT_FALSE(start.bRunning);
        ASSERT_TRUE(copy.state() == QProcess::NotRunning || copy.waitForFinished(kWaitMs));
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 0);
        const QString strBox = QStringLiteral("box\tsnipwright\t%1\ticon %2\tbuttons %3\towner 0\twindow icon 1")
                                   .arg(strText)
                                   .arg(static_cast<int>(QMessageBox::Warning))
                                   .arg(static_cast<int>(QMessageBox::Ok));
        EXPECT_EQ(start.lines, QStringList{strBox}) << "the box alone: no guide, no window";
    }

    QString m_strRuntime;
    std::vector<std::unique_ptr<QProcess>> m_copies;
};

TEST_F(SingleCopyTest, ASecondCopyShowsItsBoxAndEndsLeavingTheFirstAndAllSettingsAlone) {
    const QString strFirstFolder = ProgramFolderWithSettings("first");
    const QString strSettings = strFirstFolder + "/Snipwright.ini";
    QProcess& first = Launch(strFirstFolder, m_strRuntime);
    ASSERT_TRUE(Await(first).bRunning);
    const QFileInfo before(strSettings);
    ASSERT_TRUE(before.exists());

    // A second copy on the same folder, and one on a folder without settings,
    // where a copy that got as far as its window would show the guide and
    // write a file at its end.
    const QString strEmptyFolder = MakeFolder("empty");
    for (const QString& strFolder : {strFirstFolder, strEmptyFolder}) {
        SCOPED_TRACE(strFolder.toStdString());
        QProcess& second = Launch(strFolder, m_strRuntime);
        ExpectRefused(second, Await(second));
    }
    EXPECT_TRUE(QDir(strEmptyFolder).isEmpty());
    EXPECT_TRUE(QDir(m_dir.filePath("config")).isEmpty());
    const QFileInfo after(strSettings);
    EXPECT_EQ(after.lastModified(), before.lastModified());
    EXPECT_EQ(after.size(), before.size());

    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(first.canReadLine()) << "the first copy was not told";
    End(first);
    EXPECT_EQ(first.exitCode(), 0);

    // Once the first has ended, a new copy runs.
    QProcess& next = Launch(strFirstFolder, m_strRuntime);
    EXPECT_TRUE(Await(next).bRunning);
}

TEST_F(SingleCopyTest, AnEnglishUsersSecondCopySaysSoInEnglish) {
    if (!SystemHasLocale("en_US.UTF-8"))
        GTEST_SKIP() << "the en_US.UTF-8 locale is missing here (./snip test makes it)";
    const QString strFolder = ProgramFolderWithSettings("english");
    ASSERT_TRUE(Start(strFolder, m_strRuntime).bRunning);
    QProcess& second = Launch(strFolder, m_strRuntime, "en_US.UTF-8");
    ExpectRefused(second, Await(second), "My Snipwright is already running.");
}

TEST_F(SingleCopyTest, OfTwoCopiesStartedTogetherExactlyOneRuns) {
    const QString strFolder = ProgramFolderWithSettings("both");
    for (int nRound = 0; nRound < 3; ++nRound) {
        SCOPED_TRACE(nRound);
        QProcess& a = Launch(strFolder, m_strRuntime);
        QProcess& b = Launch(strFolder, m_strRuntime);
        const SCopyStart startA = Await(a);
        const SCopyStart startB = Await(b);
        ASSERT_NE(startA.bRunning, startB.bRunning);
        QProcess& refused = startA.bRunning ? b : a;
        ExpectRefused(refused, startA.bRunning ? startB : startA);
        End(startA.bRunning ? a : b);
    }
}

TEST_F(SingleCopyTest, WhoeverHoldsTheBasicLockKeepsTheProgramFromStarting) {
    const QString strFolder = ProgramFolderWithSettings("held");
    const CLockFolder folder(m_strRuntime.toLocal8Bit().constData(), "/nonexistent");
    {
        CSessionLock held;
        ASSERT_EQ(held.Create(folder, "MySNIPWRIGHTbasicSnipwright"), ELockResult::Taken);
        QProcess& copy = Launch(strFolder, m_strRuntime);
        ExpectRefused(copy, Await(copy));
    }
    // The file left behind, held by nobody, keeps nobody out.
    EXPECT_TRUE(Start(strFolder, m_strRuntime).bRunning);
}

TEST_F(SingleCopyTest, ALockThatCannotBeMadeDoesNotStopTheStart) {
    const QString strFolder = ProgramFolderWithSettings("unguarded");
    const QString strBlocked = MakeFolder("blocked");
    ASSERT_TRUE(QDir(strBlocked).mkdir("MySNIPWRIGHT_hPrevInstance"));
    const QString runtimes[] = {m_dir.filePath("missing"), strBlocked};
    for (const QString& strRuntime : runtimes) {
        SCOPED_TRACE(strRuntime.toStdString());
        const SCopyStart start = Start(strFolder, strRuntime);
        EXPECT_TRUE(start.bRunning);
        EXPECT_TRUE(start.lines.isEmpty());
        End(*m_copies.back());
    }
}

TEST(ApplicationName, TheExecutablesNameWithoutFolderAndExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/snipwright", "snipwright"},
        {"/opt/snip.d/snipwright.bin", "snipwright"},
        {"snipwright", "snipwright"},
        {"/home/u/.snipwright", ".snipwright"},
        {"/a/b.c.d", "b.c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplicationNameOf(c.first), c.second) << c.first;
}

}  // namespace
