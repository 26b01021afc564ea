// Writes pictures of the program's windows, as a user would see them, into a
// folder: snip_screenshot DOCS_FOLDER. Runs offscreen or on any X display.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <iterator>

#include "ui/GuideDlg.h"
#include "ui/ReadmeDlg.h"
#include "ui/ScriptedModalSeam.h"
#include "ui/SnipDlg.h"

namespace {

bool Save(QWidget& window, const QString& strPath) {
    window.show();
    QApplication::processEvents();
    const QPixmap picture = window.grab();
    if (!picture.save(strPath)) {
        std::fprintf(stderr, "snip_screenshot: cannot write %s\n", qPrintable(strPath));
        return false;
    }
    std::printf("%s\n", qPrintable(strPath));
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: snip_screenshot DOCS_FOLDER\n");
        return 2;
    }
    const QDir docs(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir programFolder;
    if (!programFolder.isValid() || !docs.exists()) {
        std::fprintf(stderr, "snip_screenshot: no folder to work in\n");
        return 1;
    }
    // A first start would show the guide: it is answered at once.
    CScriptedModalSeam seam;
    CModalSeamScope seamInUse(seam);

    auto* pDlg = new CSnipDlg(QDir(programFolder.path()).absolutePath().toStdString() + "/");
    pDlg->show();
    QApplication::processEvents();
    bool bOk = Save(*pDlg, docs.filePath(QStringLiteral("main-window.png")));

    // Times as wide as the arrows make them, then the defaults again.
    const int32_t kTimes[] = {60, 59, 999, 12, 5, 250, 60, 999, 2, 500, 60, 0, 0, 999};
    CutParamBlock wide;
    for (size_t i = 0; i < std::size(kTimes); ++i)
        wide.*kCutParamFields[i] = kTimes[i];
    pDlg->LoadTimeControls(wide);
    QApplication::processEvents();
    bOk = Save(*pDlg, docs.filePath(QStringLiteral("main-window-times.png"))) && bOk;
    pDlg->OnInitialize();

    // The same window during a run: three sources listed, the second being cut.
    for (const char* pszPath : {"/home/user/takes/take1.wav", "/home/user/takes/take2.wav",
                                "/home/user/takes/ライブ録音.wav"})
        pDlg->m_lbSource->addItem(QString::fromUtf8(pszPath));
    pDlg->m_nDone = 2;
    pDlg->m_nTotal = 3;
    pDlg->m_strCurName = "cut_take2.wav";
    pDlg->m_nBytesTotal = 1000;
    pDlg->m_nBytesDone = 400;
    pDlg->UpdateProgress();
    QApplication::processEvents();
    bOk = Save(*pDlg, docs.filePath(QStringLiteral("main-window-run.png"))) && bOk;

    {
        CGuideDlg guide(pDlg);
        bOk = Save(guide, docs.filePath(QStringLiteral("guide.png"))) && bOk;
    }
    {
        CAboutDlg about(pDlg);
        bOk = Save(about, docs.filePath(QStringLiteral("about.png"))) && bOk;
    }

    // The viewer with the program's own readme, put where the program looks.
    QFile::copy(QStringLiteral(SNIP_README_PATH), QDir(programFolder.path()).filePath(QStringLiteral("readmesnw.txt")));
    pDlg->OnReadme();
    if (pDlg->m_pReadmeDlg)
        bOk = Save(*pDlg->m_pReadmeDlg, docs.filePath(QStringLiteral("readme.png"))) && bOk;
    else
        bOk = false;

    delete pDlg;
    return bOk ? 0 : 1;
}
