// snipwright: the window for cutting a batch of WAV files.
#include <QApplication>

#include "app/Platform.h"
#include "app/SnipApp.h"

int main(int argc, char* argv[]) {
    ChooseWindowPlatform(argc, argv);
    QApplication app(argc, argv);
    CSnipApp theApp;
    if (theApp.InitInstance())
        QApplication::exec();
    return theApp.ExitInstance();
}
