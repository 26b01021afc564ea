// SPDX-License-Identifier: MIT
// Writes pictures of the program's windows, as a user would see them, into a
// folder: snip_screenshot DOCS_FOLDER [NAME]. Runs offscreen or on any X
// display. With NAME, only the main window with a long path listed, as
// NAME.png: run so under QT_SCALE_FACTOR=2 for the window at twice the size;
// with a NAME that begins with "preview-handles", only the preview with its
// handles, as NAME.png.
// The texts and the font are those of the locale it runs in: LANG=C.UTF-8
// for the design's texts, ja_JP.UTF-8 for them in the Japanese font,
// en_US.UTF-8 for the English ones (the last picture is English in any case).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "res/Translation.h"
#include "ui/help/GuideDlg.h"
#include "ui/help/ReadmeDlg.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/main/SnipDlg.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/preview/PreviewViews.h"
#include "ui/testing/MainWindowFixture.h"

namespace {

constexpr uint32_t kRate = 22050;

// Little-endian fields, appended.
void PutLe(QByteArray& bytes, uint32_t v, int nBytes) {
    for (int i = 0; i < nBytes; ++i)
        bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The 44-byte header of a 16-bit PCM file at kRate with nData bytes of samples.
QByteArray WavHeader(uint16_t nChannels, uint32_t nData) {
    QByteArray bytes("RIFF");
    PutLe(bytes, 36 + nData, 4);
    bytes.append("WAVEfmt ");
    PutLe(bytes, 16, 4);
    PutLe(bytes, 1, 2);  // PCM
    PutLe(bytes, nChannels, 2);
    PutLe(bytes, kRate, 4);
    PutLe(bytes, kRate * 2 * nChannels, 4);
    PutLe(bytes, 2 * nChannels, 2);
    PutLe(bytes, 16, 2);
    bytes.append("data");
    PutLe(bytes, nData, 4);
    return bytes;
}

bool WriteFile(const QString& strPath, const QByteArray& bytes) {
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A silent source of nSeconds, 16-bit mono.
bool WriteSilentWav(const QString& strPath, uint32_t nSeconds) {
    const uint32_t nData = nSeconds * kRate * 2;
    return WriteFile(strPath, WavHeader(1, nData) + QByteArray(static_cast<int>(nData), '\0'));
}

// The texts from here on in English, as for a user whose LANG is en_US.UTF-8.
bool ShowInEnglish() {
    for (const char* pszName : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        ::unsetenv(pszName);
    ::setenv("LANG", "en_US.UTF-8", 1);
    StartTranslation(SNIP_CATALOGUE_FOLDER);
    return ShownLanguage() == "en";
}

// A few seconds of decaying notes, 16-bit stereo, the right channel an
// octave down and softer: something for the preview to draw.
bool WriteNotesWav(const QString& strPath, uint32_t nSeconds) {
    const uint32_t nFrames = nSeconds * kRate;
    QByteArray bytes = WavHeader(2, nFrames * 4);
    const double kNotesHz[] = {220, 277.18, 329.63, 440, 329.63, 277.18};
    const uint32_t nNoteFrames = kRate * 3 / 4;
    for (uint32_t f = 0; f < nFrames; ++f) {
        const double dHz = kNotesHz[f / nNoteFrames % std::size(kNotesHz)];
        const double t = static_cast<double>(f % nNoteFrames) / kRate;
        const double dDecay = std::exp(-3.0 * t);
        const double dLeft = 0.8 * dDecay * std::sin(2 * M_PI * dHz * t);
        const double dRight = 0.5 * dDecay * std::sin(M_PI * dHz * t);
        PutLe(bytes, static_cast<uint32_t>(static_cast<int32_t>(dLeft * 32767)), 2);
        PutLe(bytes, static_cast<uint32_t>(static_cast<int32_t>(dRight * 32767)), 2);
    }
    return WriteFile(strPath, bytes);
}

// Two windows side by side, as they stand on a desktop, in one picture.
bool SaveSideBySide(QWidget& left, QWidget& right, const QString& strPath) {
    left.show();
    right.show();
    QApplication::processEvents();
    const QPixmap pictures[] = {left.grab(), right.grab()};
    constexpr int kGap = 12;
    QPixmap both(pictures[0].width() + kGap + pictures[1].width(), std::max(pictures[0].height(), pictures[1].height()));
    both.fill(QColor::fromRgb(0xd8d8d8));
    QPainter painter(&both);
    painter.drawPixmap(0, 0, pictures[0]);
    painter.drawPixmap(pictures[0].width() + kGap, 0, pictures[1]);
    painter.end();
    if (!both.save(strPath)) {
        std::fprintf(stderr, "snip_screenshot: cannot write %s\n", qPrintable(strPath));
        return false;
    }
    std::printf("%s\n", qPrintable(strPath));
    return true;
}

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

// The preview of notes.wav in folder with its handles to be seen: zones wide
// enough to tell them apart, set by the handles themselves, and the fade-out's
// start chosen from the keyboard, as Tab leaves it.
bool SavePreviewHandles(CWatchedDlg& dlg, const QString& strFolder, const QString& strPath) {
    const QString strNotes = QDir(strFolder).filePath(QStringLiteral("notes.wav"));
    if (!WriteNotesWav(strNotes, 6))
        return false;
    dlg.AddSourceFiles({strNotes});
    dlg.m_lbSource->setCurrentRow(dlg.m_lbSource->count() - 1);
    dlg.OnPreview();
    CPreviewDlg* pPreview = dlg.m_pPreviewDlg;
    if (!pPreview)
        return false;
    while (pPreview->IsBusy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    auto* pPicture = pPreview->findChild<CWavePicture*>();
    if (!pPicture || !pPicture->HasHandles())
        return false;
    pPicture->SetView(0, UINT64_MAX);  // the whole source, whatever was zoomed before
    QEvent leave(QEvent::Leave);       // and no time under a pointer left from it
    QApplication::sendEvent(pPicture, &leave);
    // From the default times to from 0:00.750 for 4 s, head blank 0.25 s,
    // fade-in 0.5 s, fade-out 1 s, tail blank 0.3 s; the zones at the end
    // first, for the length to hold them.
    dlg.OnInitialize();
    const struct {
        ECutHandle eHandle;
        int64_t nMs;
    } moves[] = {{ECutHandle::SegmentStart, 750},     {ECutHandle::FadeOutStart, 88750},
                 {ECutHandle::TailBlankStart, 90450}, {ECutHandle::SegmentEnd, 4750},
                 {ECutHandle::HeadBlankEnd, 1000},    {ECutHandle::FadeInEnd, 1500}};
    for (const auto& move : moves)
        pPicture->AskHandleAt(move.eHandle, move.nMs);
    pPreview->show();
    QApplication::setActiveWindow(pPreview);
    pPicture->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(pPicture, &tab);
    }
    while (pPreview->IsReadingEnds())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return Save(*pPreview, strPath);
}

// A recorder's take some folders deep: a path far wider than the list.
QString LongTakePath() {
    return QStringLiteral("/media/field-recorder/2026-06-14 Festival main stage/day 2 evening/"
                          "multitrack session, front of house and stage boxes/bounced stereo mixes/"
                          "without audience microphones/second pass after the sound check/"
                          "long takes kept for the archive and the broadcast edit/take 17 encore.wav");
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    StartTranslation(SNIP_CATALOGUE_FOLDER);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: snip_screenshot DOCS_FOLDER [NAME]\n");
        return 2;
    }
    const QDir docs(QString::fromLocal8Bit(argv[1]));
    if (!docs.exists()) {
        std::fprintf(stderr, "snip_screenshot: no folder to work in\n");
        return 1;
    }
    // A first start would show the guide: the fixture's seam answers it at once.
    CMainWindowFixture window;
    CWatchedDlg* pDlg = &window.Open();
    if (argc == 3 && QString::fromLocal8Bit(argv[2]).startsWith(QStringLiteral("preview-handles"))) {
        QTemporaryDir folder;
        return folder.isValid() && SavePreviewHandles(*pDlg, folder.path(),
                                                      docs.filePath(QString::fromLocal8Bit(argv[2]) + ".png"))
                   ? 0
                   : 1;
    }
    if (argc == 3) {
        pDlg->AddSourceFiles({LongTakePath()});
        return Save(*pDlg, docs.filePath(QString::fromLocal8Bit(argv[2]) + QStringLiteral(".png"))) ? 0 : 1;
    }
    bool bOk = Save(*pDlg, docs.filePath(QStringLiteral("main-window.png")));
    pDlg->AddSourceFiles({LongTakePath()});
    bOk = Save(*pDlg, docs.filePath(QStringLiteral("main-window-long-path.png"))) && bOk;
    pDlg->OnClear();

    // Times as wide as the arrows make them, then the defaults again.
    const int32_t kTimes[] = {60, 59, 999, 12, 5, 250, 60, 999, 2, 500, 60, 0, 0, 999};
    CutParamBlock wide;
    for (size_t i = 0; i < std::size(kTimes); ++i)
        wide.*kCutParamFields[i] = kTimes[i];
    pDlg->LoadTimeControls(wide);
    QApplication::processEvents();
    bOk = Save(*pDlg, docs.filePath(QStringLiteral("main-window-times.png"))) && bOk;
    pDlg->OnInitialize();

    // The same window during a real run: three sources of 20 s listed, the
    // picture taken while the second is cut, 40 % through.
    QTemporaryDir takes(QDir::temp().filePath(QStringLiteral("takes-XXXXXX")));
    QStringList sources;
    for (const char* pszName : {"take1.wav", "take2.wav", "ライブ録音.wav"}) {
        sources.append(QDir(takes.path()).filePath(QString::fromUtf8(pszName)));
        bOk = takes.isValid() && WriteSilentWav(sources.back(), 20) && bOk;
    }
    pDlg->AddSourceFiles(sources);
    window.Item<QLineEdit>(IDC_PREFIX)->setText(QStringLiteral("cut_"));
    bool bTaken = false;
    pDlg->m_onProgress = [&](CWatchedDlg& dlg) {
        if (bTaken || dlg.m_nDone != 2 || dlg.m_nBytesTotal == 0 || dlg.m_nBytesDone * 10 < dlg.m_nBytesTotal * 4)
            return;
        bTaken = true;
        bOk = Save(dlg, docs.filePath(QStringLiteral("main-window-run.png"))) && bOk;
    };
    window.Item<QPushButton>(IDC_START)->click();
    pDlg->m_onProgress = nullptr;
    if (!bTaken) {
        std::fprintf(stderr, "snip_screenshot: the run ended before its picture was taken\n");
        bOk = false;
    }

    // The run's finishing box: the sources are shorter than the length.
    if (!window.m_seam.m_boxes.empty()) {
        const SMessageBoxSeen& seen = window.m_seam.m_boxes.back();
        auto box = MakeMessageBox(pDlg, seen.strText, seen.strCaption, EMsgStyle::Plain);
        bOk = Save(*box, docs.filePath(QStringLiteral("finished.png"))) && bOk;
    } else {
        bOk = false;
    }

    {
        CGuideDlg guide(pDlg);
        bOk = Save(guide, docs.filePath(QStringLiteral("guide.png"))) && bOk;
    }
    {
        CAboutDlg about(pDlg);
        bOk = Save(about, docs.filePath(QStringLiteral("about.png"))) && bOk;
    }

    // The preview of a source with notes in it, opened on its list entry, cut
    // just after a note starts, with zones short enough for both ends to show
    // them whole, sample by sample.
    const QString strNotes = QDir(takes.path()).filePath(QStringLiteral("notes.wav"));
    bOk = WriteNotesWav(strNotes, 6) && bOk;
    pDlg->AddSourceFiles({strNotes});
    // from 0:00.760, length 0:04.000, head blank 10 ms, fade-in 20 ms, fade-out 20 ms, tail blank 10 ms
    const int32_t kPreviewTimes[] = {0, 0, 760, 0, 4, 0, 0, 10, 0, 20, 0, 20, 0, 10};
    CutParamBlock previewTimes;
    for (size_t i = 0; i < std::size(kPreviewTimes); ++i)
        previewTimes.*kCutParamFields[i] = kPreviewTimes[i];
    pDlg->LoadTimeControls(previewTimes);
    pDlg->m_lbSource->setCurrentRow(pDlg->m_lbSource->count() - 1);
    pDlg->OnPreview();
    while (pDlg->m_pPreviewDlg && (pDlg->m_pPreviewDlg->IsBusy() || pDlg->m_pPreviewDlg->IsReadingEnds()))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (pDlg->m_pPreviewDlg)
        bOk = SaveSideBySide(*pDlg, *pDlg->m_pPreviewDlg, docs.filePath(QStringLiteral("preview.png"))) && bOk;
    else
        bOk = false;
    // The same preview zoomed in on the segment's start, 0:00.745 to 0:00.805,
    // read again for the part shown, the pointer over the fade-in.
    if (CPreviewDlg* pPreview = pDlg->m_pPreviewDlg) {
        CWavePicture& picture = pPreview->Picture();
        picture.SetView(745 * kRate / 1000, 805 * kRate / 1000);
        while (pPreview->IsReadingView())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const QPointF ptPointer(picture.width() * 0.45, picture.height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, ptPointer, picture.mapToGlobal(ptPointer), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&picture, &move);
        bOk = Save(*pPreview, docs.filePath(QStringLiteral("preview-zoomed.png"))) && bOk;
    }

    bOk = SavePreviewHandles(*pDlg, takes.path(), docs.filePath(QStringLiteral("preview-handles.png"))) && bOk;
    pDlg->LoadTimeControls(previewTimes);  // the times the English window shows below

    // The viewer with the program's own readme, put where the program looks.
    QFile::copy(QStringLiteral(SNIP_README_PATH), QString::fromStdString(window.ProgramFolder() + "readmesnw.txt"));
    pDlg->OnReadme();
    if (pDlg->m_pReadmeDlg)
        bOk = Save(*pDlg->m_pReadmeDlg, docs.filePath(QStringLiteral("readme.png"))) && bOk;
    else
        bOk = false;

    // The window as an English user sees it, two sources listed.
    delete pDlg;
    if (!ShowInEnglish()) {
        std::fprintf(stderr, "snip_screenshot: the en_US.UTF-8 locale is missing: no English picture\n");
        return 1;
    }
    CWatchedDlg& english = window.Open();
    english.AddSourceFiles(sources.mid(0, 2));
    window.Item<QLineEdit>(IDC_PREFIX)->setText(QStringLiteral("cut_"));
    bOk = Save(english, docs.filePath(QStringLiteral("main-window-en.png"))) && bOk;
    return bOk ? 0 : 1;
}
