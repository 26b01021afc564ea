// SPDX-License-Identifier: MIT
#pragma once
// Window tests that need real frames: an X server of their own (Xvfb) with a
// window manager (openbox), and the one QApplication on it. Each test asks
// first and skips with the reason when there is none.

#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// How long a test waits for the window manager to expose, frame or move a
// window before it gives up.
inline constexpr int kWaitMs = 10000;

// Empty when the display is up and the application runs on it; else why not.
const QString& WmDisplayMissing();

// Waits until the window manager has shown window and put its frame around it.
inline ::testing::AssertionResult WaitUntilFramed(QWidget& window) {
    if (!QTest::qWaitForWindowExposed(&window, kWaitMs))
        return ::testing::AssertionFailure() << "the window was never shown";
    if (!QTest::qWaitFor([&window] { return window.frameGeometry() != window.geometry(); }, kWaitMs))
        return ::testing::AssertionFailure() << "no frame came";
    return ::testing::AssertionSuccess();
}

#define SKIP_WITHOUT_WM_DISPLAY()                                                   \
    do {                                                                            \
        if (!WmDisplayMissing().isEmpty())                                          \
            GTEST_SKIP() << WmDisplayMissing().toStdString();                       \
    } while (false)
