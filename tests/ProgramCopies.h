// SPDX-License-Identifier: MIT
#pragma once
// For tests that start real copies of the program: a temporary folder for
// program folders, runtime folders and a home of their own, and the
// environment a copy runs in there (offscreen, nothing of the user's).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The one application object of these tests, made on first use: the
// processes and the folders need one, and none of them a display.
inline void CoreApp() {
    static int argc = 1;
    static char arg0[] = "test_app";
    static char* argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

class ProgramCopiesTest : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 30000;

    void SetUp() override {
        CoreApp();
        ASSERT_TRUE(m_dir.isValid());
    }

    // A folder only the user may enter, as runtime folders are.
    QString MakeFolder(const QString& strName) {
        const QString strPath = m_dir.filePath(strName);
        QDir().mkpath(strPath);
        QFile::setPermissions(strPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return strPath;
    }
    // Session locks in strRuntime; settings and home inside the temporary folder.
    QProcessEnvironment CopyEnvironment(const QString& strRuntime) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", m_dir.path());
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", strRuntime);
        return env;
    }

    QTemporaryDir m_dir;
};
