// SPDX-License-Identifier: MIT
// The program as main.cpp starts it, for tests that run copies of it side by
// side: every modal dialog and message box is answered at once and reported
// on standard output, one line each, and the main window ends when standard
// input closes. Usage: snipwright PROGRAM_FOLDER
#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

#include "app/SnipApp.h"
#include "res/Translation.h"
#include "ui/testing/ScriptedModalSeam.h"

namespace {

void Report(const QString& strLine) {
    std::printf("%s\n", strLine.toUtf8().constData());
    std::fflush(stdout);
}

class CReportingSeam : public CScriptedModalSeam {
public:
    int RunDialog(QDialog& dlg) override {
        const int nResult = CScriptedModalSeam::RunDialog(dlg);
        Report(QStringLiteral("dialog\t%1").arg(m_dialogs.back().strCaption));
        return nResult;
    }
    QMessageBox::StandardButton RunMessageBox(QMessageBox& box) override {
        const QMessageBox::StandardButton eButton = CScriptedModalSeam::RunMessageBox(box);
        const SMessageBoxSeen& seen = m_boxes.back();
        Report(QStringLiteral("box\t%1\t%2\ticon %3\tbuttons %4\towner %5\twindow icon %6")
                   .arg(seen.strCaption, seen.strText)
                   .arg(static_cast<int>(seen.eIcon))
                   .arg(static_cast<int>(seen.buttons))
                   .arg(seen.pOwner ? 1 : 0)
                   .arg(box.windowIcon().isNull() ? 0 : 1));
        return eButton;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    StartTranslation(SNIP_CATALOGUE_FOLDER);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: snipwright PROGRAM_FOLDER\n");
        return 2;
    }
    CReportingSeam seam;
    CModalSeamScope seamInUse(seam);
    CSnipApp theApp(argv[1]);
    if (theApp.InitInstance()) {
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&theApp, &input] {
            char buf[256];
            if (::read(STDIN_FILENO, buf, sizeof buf) > 0)
                return;
            input.setEnabled(false);
            if (theApp.m_pMainWnd)
                theApp.m_pMainWnd->DestroyWindow();
        });
        Report(QStringLiteral("running"));
        QApplication::exec();
    }
    return theApp.ExitInstance();
}
