// snipwright: the window for cutting a batch of WAV files.
#include <QApplication>

#include "app/Platform.h"
#include "app/SnipApp.h"
#include "platform/Interrupt.h"
#include "res/Translation.h"
#include "settings/ProgramFolder.h"

int main(int argc, char* argv[]) {
    StartTranslation(FindProgramFolder() + kCatalogueFolderFromPrograms);
    ChooseWindowPlatform(argc, argv);
    // Interrupted during a run, the window leaves no unfinished file behind
    // and ends at once; interrupted while idle, it ends as its close box ends
    // it, places and settings stored.
    InstallInterruptCleanup();
    const int fdInterrupts = DeferIdleInterrupts();
    QApplication app(argc, argv);
    CSnipApp theApp;
    theApp.EndInOrderOnInterrupt(fdInterrupts);
    if (theApp.InitInstance())
        QApplication::exec();
    return theApp.ExitInstance();
}
