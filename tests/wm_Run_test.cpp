// SPDX-License-Identifier: MIT
// A run under a real X server and window manager: the window, covered and
// uncovered while the run holds the thread, is painted again before the run
// ends, as the run's own progress lets the server's events through; during
// one long file too, whose bar the server shows filling. Escape typed on the
// keyboard asks whether to stop, wherever the focus is.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "QtPrint.h"
#include "WmDisplay.h"
#include "WmKeys.h"
#include "platform/FileCalls.h"
#include "support/WavFixture.h"
#include "ui/kit/Resources.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/widgets/ProgressBar.h"

#include <unistd.h>

namespace {

// Another program's window, on top of the window's client area without a
// frame of its own, in a colour the window never paints; hidden until shown.
class CCover : public QWidget {
public:
    explicit CCover(const QWidget& window) : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(255, 0, 255));
        setPalette(pal);
        setGeometry(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()));
    }
};

constexpr int kSources = 60;

// Times that keep the first nMin:nSec of each source as it is: no fade, no blank.
CutParamBlock PlainCut(int32_t nMin, int32_t nSec) {
    CutParamBlock params;
    params.nLengthMin = nMin;
    params.nLengthSec = nSec;
    params.nFadeOutSec = 0;
    params.nTailBlankSec = 0;
    return params;
}

// What the X server shows where the window's client area is.
QImage ServerPixels(const QWidget& window) {
    const QPoint pt = window.mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, pt.x(), pt.y(), window.width(), window.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage Rendered(QWidget& window) { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(WmRun, AWindowUncoveredDuringARunIsPaintedAgainBeforeTheRunEnds) {
    SKIP_WITHOUT_WM_DISPLAY();
    CMainWindowFixture window;
    CWatchedDlg* pDlg = &window.Open(PlainCut(0, 1));
    pDlg->PumpAtEveryPause();
    ASSERT_TRUE(WaitUntilFramed(*pDlg));
    CTempDir wavs;
    QStringList sources;
    for (int i = 0; i < kSources; ++i) {
        const std::string strPath = wavs / ("s" + std::to_string(i) + ".wav");
        WriteBytes(strPath, MakeWav(1, 8000, 8, RampBytes(8000)));
        sources.append(QString::fromStdString(strPath));
    }
    pDlg->AddSourceFiles(sources);
    window.Item<QLineEdit>(IDC_PREFIX)->setText(QStringLiteral("cut_"));
    QCoreApplication::processEvents();

    CCover cover(*pDlg);

    int nCall = 0, nUncoveredAt = 0, nPaintedAgainAt = 0;
    bool bComparable = false, bCovered = false;
    pDlg->m_onProgress = [&](CWatchedDlg& dlg) {
        ++nCall;
        if (nUncoveredAt == 0) {
            bComparable = ServerPixels(dlg) == Rendered(dlg);
            // Waiting for the cover lets events through: the test's doing,
            // before the part that counts.
            cover.show();
            bCovered = QTest::qWaitFor([&] { return ServerPixels(dlg) != Rendered(dlg); }, kWaitMs);
            cover.hide();
            nUncoveredAt = nCall;
            return;
        }
        // From here on only the run handles events.
        if (nPaintedAgainAt == 0 && ServerPixels(dlg) == Rendered(dlg))
            nPaintedAgainAt = nCall;
    };
    window.Item<QPushButton>(IDC_START)->click();
    pDlg->m_onProgress = nullptr;

    EXPECT_TRUE(bComparable) << "the server shows what the window paints";
    EXPECT_TRUE(bCovered);
    EXPECT_EQ(nUncoveredAt, 1);
    EXPECT_GT(nPaintedAgainAt, nUncoveredAt) << "still not painted when the run ended, " << nCall << " calls on";
    ASSERT_EQ(window.m_seam.m_boxes.size(), 1u);
    EXPECT_EQ(window.m_seam.m_boxes[0].strText, LoadStringResource(IDS_FINISHED));
}

constexpr uint32_t kLongDataBytes = 180 * 176400;

// Three minutes of silence whose middle goes through the kernel's copy.
std::string LongSilentSource(const CTempDir& dir) { return WriteSilentSource(dir / "long.wav", kLongDataBytes, 18); }

// The bytes the kernel has copied so far.
uint64_t g_nKernelCopied = 0;
ssize_t CountedCopy(int fdIn, off_t* pIn, int fdOut, off_t* pOut, size_t n) {
    const ssize_t k = ::copy_file_range(fdIn, pIn, fdOut, pOut, n, 0);
    g_nKernelCopied += k > 0 ? static_cast<uint64_t>(k) : 0;
    return k;
}

TEST(WmRun, DuringOneLongFileTheBarFillsOnTheServerAndAnUncoveredWindowIsPaintedAgain) {
    SKIP_WITHOUT_WM_DISPLAY();
    CMainWindowFixture window;
    CWatchedDlg* pDlg = &window.Open(PlainCut(3, 0));  // the whole three minutes
    pDlg->PumpAtEveryPause();
    ASSERT_TRUE(WaitUntilFramed(*pDlg));
    CTempDir wavs;
    pDlg->AddSourceFiles({QString::fromStdString(LongSilentSource(wavs))});
    window.Item<QLineEdit>(IDC_PREFIX)->setText(QStringLiteral("cut_"));
    QCoreApplication::processEvents();

    CCover cover(*pDlg);

    SFileCalls counted = FileCalls();
    counted.copyRange = CountedCopy;
    CScopedFileCalls countedInUse(counted);
    g_nKernelCopied = 0;
    int nPartBars = 0, nCall = 0, nUncoveredAt = 0, nPaintedAgainAt = 0;
    bool bCovered = false;
    pDlg->m_onProgress = [&](CWatchedDlg& dlg) {
        ++nCall;
        if (dlg.m_nBytesDone <= 0 || dlg.m_nBytesDone >= dlg.m_nBytesTotal)
            return;
        const QImage server = ServerPixels(dlg);
        const QRect rcBar = dlg.GetDlgItem(IDC_PROGRESS_BAR)->geometry();
        const int y = rcBar.top() + 1;
        nPartBars += server.pixelColor(rcBar.left(), y) == kBarDone &&
                     server.pixelColor(rcBar.right(), y) == kBarToDo && g_nKernelCopied < kLongDataBytes / 2;
        if (nUncoveredAt == 0 && dlg.m_nBytesDone > dlg.m_nBytesTotal / 4) {
            cover.show();
            bCovered = QTest::qWaitFor([&] { return ServerPixels(dlg) != Rendered(dlg); }, kWaitMs);
            cover.hide();
            nUncoveredAt = nCall;
        } else if (nUncoveredAt != 0 && nPaintedAgainAt == 0 && server == Rendered(dlg)) {
            nPaintedAgainAt = nCall;
        }
    };
    window.Item<QPushButton>(IDC_START)->click();
    pDlg->m_onProgress = nullptr;

    EXPECT_GT(nPartBars, 10) << "the server showed the bar part filled while the first half was copied";
    EXPECT_TRUE(bCovered);
    EXPECT_GT(nPaintedAgainAt, nUncoveredAt) << "not painted again during the file";
    ASSERT_EQ(window.m_seam.m_boxes.size(), 1u);
    EXPECT_EQ(window.m_seam.m_boxes[0].strText, LoadStringResource(IDS_FINISHED));
}

// Notes a key reaching the application, whichever object it reaches first.
class CKeySeen : public QObject {
public:
    explicit CKeySeen(Qt::Key eKey) : m_eKey(eKey) { qApp->installEventFilter(this); }
    bool m_bSeen = false;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        m_bSeen = m_bSeen || (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == m_eKey);
        return false;
    }

private:
    Qt::Key m_eKey;
};

TEST(WmRun, EscapeOnTheKeyboardAsksWhetherToStopWhereverTheFocusIs) {
    SKIP_WITHOUT_WM_DISPLAY();
    SKIP_WITHOUT_WM_KEYS();
    // IDC_NONE: the focus in the preview, a window the main window owns.
    for (int nFocus : {IDC_SOURCE_LIST, IDC_PREFIX, IDC_START, IDC_LENGTH_SEC, IDC_NONE}) {
        SCOPED_TRACE(nFocus);
        CMainWindowFixture window;
        CWatchedDlg* pDlg = &window.Open(PlainCut(0, 1));
        pDlg->PumpAtEveryPause();
        ASSERT_TRUE(WaitUntilFramed(*pDlg));
        pDlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pDlg, kWaitMs));
        CTempDir wavs;
        QStringList sources;
        for (const char* pszName : {"s1.wav", "s2.wav", "s3.wav"}) {
            WriteBytes(wavs / pszName, MakeWav(1, 8000, 16, RampBytes(2 * 8000 * 2)));
            sources.append(QString::fromStdString(wavs / pszName));
        }
        pDlg->AddSourceFiles(sources);
        window.Item<QLineEdit>(IDC_PREFIX)->setText(QStringLiteral("cut_"));
        if (nFocus == IDC_NONE) {
            pDlg->m_lbSource->setCurrentRow(0);
            pDlg->OnPreview();
            ASSERT_TRUE(pDlg->m_pPreviewDlg);
            ASSERT_TRUE(WaitUntilFramed(*pDlg->m_pPreviewDlg));
            pDlg->m_pPreviewDlg->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(pDlg->m_pPreviewDlg, kWaitMs));
        } else {
            window.Item(nFocus)->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), window.Item(nFocus));
        }

        bool bSeen = false;
        pDlg->m_onProgress = [&](CWatchedDlg&) {
            if (bSeen)
                return;
            // Seen before the run's own hold on input sees it.
            CKeySeen seen(Qt::Key_Escape);
            SendKey(XK_Escape);
            bSeen = QTest::qWaitFor([&seen] { return seen.m_bSeen; }, kWaitMs);
        };
        window.m_seam.m_boxAnswers = {QMessageBox::Yes};
        window.Item<QPushButton>(IDC_START)->click();
        pDlg->m_onProgress = nullptr;

        ASSERT_TRUE(bSeen) << "the key never came";
        ASSERT_FALSE(window.m_seam.m_boxes.empty());
        EXPECT_EQ(window.m_seam.m_boxes[0].strText, LoadStringResource(IDS_STOP_QUESTION));
        EXPECT_EQ(window.m_seam.m_boxes.size(), 1u) << "stopped: no finishing message";
        EXPECT_FALSE(FileExists(wavs / "cut_s3.wav"));
    }
}

}  // namespace
