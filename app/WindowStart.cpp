// SPDX-License-Identifier: MIT
#include "app/WindowStart.h"

#include "app/Platform.h"
#include "app/SnipApp.h"
#include "platform/Interrupt.h"
#include "res/Project.h"

#include <QApplication>

int RunWindow(int& argc, char* argv[], const std::function<std::optional<int>()>& afterQt,
              const std::string& strProgramFolder) {
    ChooseWindowPlatform(argc, argv);
    DropRuntimeFolderNote();
    // Interrupted during a run, the window leaves no unfinished file behind
    // and ends at once; interrupted while idle, it ends as its close box ends
    // it, places and settings stored.
    InstallInterruptCleanup();
    const int fdInterrupts = DeferIdleInterrupts();
    // The desktop finds the menu entry by this name (the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(SNIP_APP_ID));
    SayNoSessionIfPlatformFails();
    QApplication app(argc, argv);
    EndOfStart();
    if (std::optional<int> nExit = afterQt())
        return *nExit;
    CSnipApp theApp(strProgramFolder);
    theApp.EndInOrderOnInterrupt(fdInterrupts);
    if (theApp.InitInstance())
        QApplication::exec();
    return theApp.ExitInstance();
}
