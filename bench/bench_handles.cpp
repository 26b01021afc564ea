// SPDX-License-Identifier: MIT
// A drag step of a handle on the preview's picture, its summary already
// read: from the mouse's move to the picture redrawn and on the display
// (the X server has taken it), through the main window's time panel and
// back, as a hand's drag does it. Ten minutes of 16-bit stereo at 44100 Hz
// in /dev/shm; the fade-out's start and "from" are dragged to and fro over
// the picture, a pixel a step. Prints the median, the 95th percentile and
// the slowest step against the 16 ms of one screen frame.
//
//   bench_handles [STEPS]
//
// Offscreen unless QT_QPA_PLATFORM says otherwise: bench/window_on_x.sh
// runs it on Xvfb with openbox (BENCH_WINDOW=build/bench/bench/bench_handles).

#include "bench/BenchWav.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/preview/PreviewViews.h"
#include "ui/testing/MainWindowFixture.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kSeconds = 600;
constexpr double kFrameMs = 16.0;

void WriteSource(const std::string& strPath) {
    const uint32_t nSecondBytes = kRate * 4;
    std::ofstream out(strPath, std::ios::binary);
    WritePcmHeader(out, 2, kRate, 16, kSeconds * nSecondBytes);
    std::vector<char> second(nSecondBytes);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = static_cast<char>((i * 7919) >> 3);
    for (uint32_t s = 0; s < kSeconds; ++s)
        out.write(second.data(), static_cast<std::streamsize>(second.size()));
    if (!out)
        throw std::runtime_error("cannot write " + strPath);
}

void Send(QWidget& widget, QEvent::Type eType, const QPoint& pt) {
    QMouseEvent event(eType, pt, widget.mapToGlobal(pt), eType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      eType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Milliseconds of each of nSteps moves of a drag from ptFrom, a pixel each,
// to the left and back up to 40 pixels away: each move handled, the picture
// painted and the display synced.
std::vector<double> DragSteps(CWavePicture& picture, const QPoint& ptFrom, int nSteps) {
    std::vector<double> steps;
    Send(picture, QEvent::MouseButtonPress, ptFrom);
    for (int i = 1; i <= nSteps; ++i) {
        const int nOffset = -(CWavePicture::kDragPixels + (i % 80 < 40 ? i % 40 : 40 - i % 40));
        const auto t0 = std::chrono::steady_clock::now();
        Send(picture, QEvent::MouseMove, ptFrom + QPoint(nOffset, 0));
        picture.repaint();
        QGuiApplication::sync();
        steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        // What the step set going off the window's thread (the two ends) comes in between steps, as between
        // a hand's moves.
        QCoreApplication::processEvents();
    }
    Send(picture, QEvent::MouseButtonRelease, ptFrom);
    return steps;
}

void Report(const char* pszWhat, std::vector<double> steps) {
    std::sort(steps.begin(), steps.end());
    const double dMedian = steps[steps.size() / 2];
    const double d95 = steps[steps.size() * 95 / 100];
    std::printf("%-34s median %6.2f ms  95%% %6.2f ms  slowest %6.2f ms  (%s one frame of %.0f ms)\n", pszWhat,
                dMedian, d95, steps.back(), d95 <= kFrameMs ? "within" : "PAST", kFrameMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nSteps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 400;

    CBenchFolder folder;
    const std::string strSource = folder.Path("src.wav");
    WriteSource(strSource);

    // from 1:00 for 5:00, fades of 10 s, blanks of 1 s
    CutParamBlock times;
    times.nFromMin = 1;
    times.nLengthMin = 5;
    times.nLengthSec = 0;
    times.nHeadBlankSec = times.nTailBlankSec = 1;
    times.nFadeInSec = times.nFadeOutSec = 10;
    CMainWindowFixture window;
    CWatchedDlg& dlg = window.Open(times);
    dlg.AddSourceFiles({QString::fromStdString(strSource)});
    dlg.m_lbSource->setCurrentRow(0);
    dlg.OnPreview();
    CPreviewDlg* pPreview = dlg.m_pPreviewDlg;
    if (!pPreview) {
        std::fprintf(stderr, "bench_handles: no preview\n");
        return 1;
    }
    while (pPreview->IsBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    auto* pPicture = pPreview->findChild<CWavePicture*>();
    if (!pPicture || !pPicture->HasHandles()) {
        std::fprintf(stderr, "bench_handles: no handles on the picture\n");
        return 1;
    }
    std::printf("bench_handles on %s: %d steps, picture %dx%d\n", qPrintable(QGuiApplication::platformName()), nSteps,
                pPicture->width(), pPicture->height());
    Report("fade-out start dragged",
           DragSteps(*pPicture, pPicture->HandleGrip(ECutHandle::FadeOutStart).center(), nSteps));
    const int xMiddle = (pPicture->HandleX(ECutHandle::SegmentStart) + pPicture->HandleX(ECutHandle::SegmentEnd)) / 2;
    Report("the segment dragged (from)", DragSteps(*pPicture, QPoint(xMiddle, pPicture->height() / 2), nSteps));
    return 0;
}
