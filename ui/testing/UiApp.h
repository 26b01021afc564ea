// SPDX-License-Identifier: MIT
#pragma once
// The one QApplication of the window tests, made on first use (offscreen, as
// the test runner's environment sets it).

#include <QApplication>

inline QApplication& UiApp() {
    static int argc = 1;
    static char arg0[] = "test_ui";
    static char* argv[] = {arg0, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
    return *qApp;
}
