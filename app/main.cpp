// SPDX-License-Identifier: MIT
// snipwright: the window for cutting a batch of WAV files.
#include <QApplication>

#include <iostream>

#include "app/Platform.h"
#include "app/SnipApp.h"
#include "app/StartOptions.h"
#include "platform/Interrupt.h"
#include "res/Project.h"
#include "res/Translation.h"
#include "settings/ProgramFolder.h"

int main(int argc, char* argv[]) {
    StartTranslation(FindProgramFolder() + kCatalogueFolderFromPrograms);
    switch (StartRequestOf(argc, argv)) {
    case EStartRequest::Help:
        std::cout << StartHelpText();
        return 0;
    case EStartRequest::Version:
        std::cout << StartVersionText();
        return 0;
    case EStartRequest::Window:
        break;
    }
    if (!HasWindowSession(argc, argv)) {
        std::cerr << NoSessionText();
        return 1;
    }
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
    // Qt has taken its own options out of argv.
    if (std::optional<std::string> strRefusal = RefusedArgument(argc, argv)) {
        std::cerr << *strRefusal;
        return kExitRefusedArgument;
    }
    CSnipApp theApp;
    theApp.EndInOrderOnInterrupt(fdInterrupts);
    if (theApp.InitInstance())
        QApplication::exec();
    return theApp.ExitInstance();
}
