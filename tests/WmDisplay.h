#pragma once
// Window tests that need real frames: an X server of their own (Xvfb) with a
// window manager (openbox), and the one QApplication on it. Each test asks
// first and skips with the reason when there is none.

#include <QString>

// Empty when the display is up and the application runs on it; else why not.
const QString& WmDisplayMissing();

#define SKIP_WITHOUT_WM_DISPLAY()                                                   \
    do {                                                                            \
        if (!WmDisplayMissing().isEmpty())                                          \
            GTEST_SKIP() << WmDisplayMissing().toStdString();                       \
    } while (false)
