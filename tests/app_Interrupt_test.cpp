// SPDX-License-Identifier: MIT
// SIGTERM, SIGHUP or SIGINT while the window is idle (a logout, `kill`, a
// closed terminal) ends the program as its close box does, tried with the
// program itself in a program folder of its own: the times, the replace box
// and the places reach the settings file before it exits with 128 + the
// signal number.
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

#include "ProgramCopies.h"
#include "platform/SessionLock.h"
#include "settings/SnipSettings.h"

namespace {

class InterruptTest : public ProgramCopiesTest {
protected:
    // A program folder holding a copy of the program, which keeps its
    // settings beside itself.
    QString ProgramFolder(const QString& strName) {
        const QString strFolder = MakeFolder(strName);
        EXPECT_TRUE(QFile::copy(QStringLiteral(SNIP_APP_PATH), strFolder + "/snipwright"));
        return strFolder;
    }

    void Launch(QProcess& copy, const QString& strProgramFolder, const QString& strRuntime) {
        copy.setProcessEnvironment(CopyEnvironment(strRuntime));
        copy.setProcessChannelMode(QProcess::ForwardedChannels);
        copy.start(strProgramFolder + "/snipwright", {});
    }
    // The copy holds its session lock once its signal handling is in place:
    // a signal from then on is the program's to handle.
    static bool AwaitRunning(QProcess& copy, const QString& strRuntime) {
        const CLockFolder folder(strRuntime.toLocal8Bit().constData(), "/nonexistent");
        const QDeadlineTimer deadline(kWaitMs);
        while (!IsSessionLockHeld(folder, "MySNIPWRIGHT_hPrevInstance")) {
            if (copy.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            ::usleep(1000);
        }
        return true;
    }
};

TEST_F(InterruptTest, AnIdleWindowEndsInOrderAndExitsWith128PlusTheSignal) {
    struct SCase {
        int nSignal;
        bool bFirstStart;  // no settings file: the guide is open, then the window
    };
    const SCase cases[] = {
        {SIGTERM, true},
        {SIGTERM, false},
        {SIGHUP, false},
        {SIGINT, false},
    };
    int nCase = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.nSignal << (c.bFirstStart ? ", first start" : ""));
        const QString strName = QString::number(nCase++);
        const QString strFolder = ProgramFolder("program" + strName);
        const QString strRuntime = MakeFolder("run" + strName);
        const std::string strProgramFolder = strFolder.toStdString() + "/";
        if (!c.bFirstStart) {
            // The window shows a stored 1 as a checked box and stores it as
            // -1: a -1 afterwards is the window's own end.
            CSnipSettings settings(strProgramFolder);
            CutParamBlock params = settings.GetCutParams();
            params.nReplace = 1;
            settings.SetCutParams(params);
        }

        QProcess copy;
        Launch(copy, strFolder, strRuntime);
        ASSERT_TRUE(AwaitRunning(copy, strRuntime));
        ASSERT_EQ(::kill(static_cast<pid_t>(copy.processId()), c.nSignal), 0);
        ASSERT_TRUE(copy.waitForFinished(kWaitMs));
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 128 + c.nSignal);

        EXPECT_EQ(QFileInfo(strFolder + "/Snipwright.ini").size(), static_cast<qint64>(CSnipSettings::kImageSize));
        const CSnipSettings stored(strProgramFolder);
        EXPECT_FALSE(stored.IsSettingsFileMissing());
        if (!c.bFirstStart) {
            EXPECT_EQ(stored.GetCutParams().nReplace, kReplaceOn);
        }
    }
}

}  // namespace
