// SPDX-License-Identifier: MIT
// Starts Xvfb and openbox for the window-manager tests, and the application on
// that display, before the tests run; ends both afterwards.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>

#include "WmDisplay.h"

namespace {

constexpr int kStartMs = 20000;

QString& MissingReason() {
    static QString strReason = QStringLiteral("the display was not set up");
    return strReason;
}

// The next line a helper writes, or nothing when it writes none in time.
QString NextLine(QProcess& process) {
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(kStartMs))
            return QString();
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Reads until strLine comes; openbox tells of its menus first.
bool AwaitLine(QProcess& process, const QString& strLine) {
    for (QString strRead = NextLine(process); !strRead.isEmpty(); strRead = NextLine(process)) {
        if (strRead == strLine)
            return true;
    }
    return false;
}

// A helper ends with this test program, also when the program crashes.
void EndWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

class CWmDisplay : public ::testing::Environment {
public:
    CWmDisplay() {
        EndWithParent(m_server);
        EndWithParent(m_wm);
    }

    void SetUp() override { MissingReason() = Start(); }

    void TearDown() override {
        delete qApp;
        for (QProcess* pProcess : {&m_wm, &m_server}) {
            if (pProcess->state() == QProcess::NotRunning)
                continue;
            pProcess->terminate();
            if (!pProcess->waitForFinished(kStartMs))
                pProcess->kill();
        }
    }

private:
    QString Start() {
        if (!m_home.isValid())
            return QStringLiteral("no temporary folder");
        // The server says its display number on standard output when it takes
        // connections.
        m_server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
                                                "tcp", "-noreset"});
        if (!m_server.waitForStarted(kStartMs))
            return QStringLiteral("Xvfb cannot be started (Debian's xvfb package)");
        const QString strDisplay = NextLine(m_server);
        if (strDisplay.isEmpty())
            return QStringLiteral("Xvfb did not come up");
        qputenv("DISPLAY", (":" + strDisplay).toUtf8());
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("QT_QPA_PLATFORM", "xcb");
        // The user's own openbox settings stay out of it.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());

        m_wm.setProcessChannelMode(QProcess::MergedChannels);
        m_wm.start(QStringLiteral("openbox"), {"--sm-disable", "--startup", "echo managing"});
        if (!m_wm.waitForStarted(kStartMs))
            return QStringLiteral("openbox cannot be started (Debian's openbox package)");
        if (!AwaitLine(m_wm, QStringLiteral("managing")))
            return QStringLiteral("openbox did not take the display");

        static int argc = 1;
        static char arg0[] = "test_wm";
        static char* argv[] = {arg0, nullptr};
        new QApplication(argc, argv);
        if (QGuiApplication::platformName() != "xcb")
            return QStringLiteral("Qt's X11 platform plugin is missing");
        return QString();
    }

    QTemporaryDir m_home;
    QProcess m_server;
    QProcess m_wm;
};

}  // namespace

const QString& WmDisplayMissing() { return MissingReason(); }

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new CWmDisplay);
    return RUN_ALL_TESTS();
}
