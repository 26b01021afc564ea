// SPDX-License-Identifier: MIT
// The preview's zoom on a large source: 16-bit stereo 44100 Hz of
// SNIP_BENCH_ZOOM_MB megabytes (1536 unless told) in /dev/shm. First each
// step of the wheel redrawn from what is read already (the paint alone, as a
// frame of the screen must hold it), then each step that needs a summary of
// the part shown (from the whole source's block peaks and the blocks its
// column edges cut, or read in full when zoomed in far), from the step to the
// exact picture painted. Runs offscreen unless QT_QPA_PLATFORM says otherwise
// (bench/window_on_x.sh runs it on Xvfb with openbox:
// BENCH_WINDOW=build/bench/bench/bench_zoom); the machine's load is printed
// with the times.
//
//   bench_zoom [RUNS]

#include "app/Platform.h"
#include "bench/BenchWav.h"
#include "engine/CutTimes.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/preview/PreviewViews.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;

std::string Load() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// A source of nMegabytes of a slow sweep, so that every part of it differs.
void WriteSource(const std::string& strPath, uint64_t nMegabytes) {
    const uint64_t nData = nMegabytes << 20;
    std::ofstream out(strPath, std::ios::binary);
    WritePcmHeader(out, 2, kRate, 16, static_cast<uint32_t>(nData));
    std::vector<int16_t> block(1 << 20);
    for (uint64_t nDone = 0, n = 0; nDone < nData; nDone += block.size() * 2) {
        for (int16_t& v : block)
            v = static_cast<int16_t>((n++ * 7919) % 60000 - 30000);
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(std::min<uint64_t>(block.size() * 2, nData - nDone)));
    }
}

struct STimes {
    std::vector<double> ms;
    void Print(const char* pszWhat) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-48s median %7.2f ms, slowest %7.2f ms over %zu\n", pszWhat, ms[ms.size() / 2], ms.back(),
                    ms.size());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ChooseWindowPlatform(argc, argv);
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const uint64_t nMegabytes = qEnvironmentVariableIsEmpty("SNIP_BENCH_ZOOM_MB")
                                    ? 1536
                                    : std::max(1, qEnvironmentVariableIntValue("SNIP_BENCH_ZOOM_MB"));
    QApplication app(argc, argv);

    CBenchFolder folder;
    const std::string strSource = folder.Path("src.wav");
    WriteSource(strSource, nMegabytes);
    std::printf("bench_zoom: a source of %llu MB on %s; load %s; %u cores\n",
                static_cast<unsigned long long>(nMegabytes), qPrintable(QGuiApplication::platformName()),
                Load().c_str(), std::max(1u, std::thread::hardware_concurrency()));

    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QRect rcPlace;
    CPreviewDlg preview;
    preview.Create(&owner, rcPlace);
    preview.show();
    QElapsedTimer whole;
    whole.start();
    preview.ShowSource(strSource);
    SCutTimes times;
    times.dwFrom = 60000;
    times.dwLength = 120000;
    times.dwHeadBlank = times.dwFadeIn = times.dwFadeOut = times.dwTailBlank = 1000;
    preview.ShowTimes(times);
    while (preview.IsBusy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!preview.Overlay()) {
        std::fprintf(stderr, "bench_zoom: the summary never came\n");
        return 1;
    }
    std::printf("the whole source read in %.0f ms\n", static_cast<double>(whole.nsecsElapsed()) / 1e6);
    CWavePicture& picture = preview.Picture();
    const double x = picture.width() * 0.3;

    STimes redraw, reread;
    std::vector<STimes> steps(12);
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        picture.SetView(0, UINT64_MAX);
        QApplication::processEvents();
        // In step by step, each read before the next, then out again over
        // what was read: the redraw alone.
        for (size_t i = 0; i < steps.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            picture.ZoomAt(x, 1);
            while (!picture.IsViewRead())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            picture.repaint();
            const double dMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            steps[i].ms.push_back(dMs);
            reread.ms.push_back(dMs);
        }
        for (int i = 0; i < 24; ++i) {
            QElapsedTimer timer;
            timer.start();
            picture.ZoomAt(x, i < 12 ? -1 : 1);
            picture.repaint();
            redraw.ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            while (preview.IsReadingView())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    redraw.Print("a step redrawn from the summary read");
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string strWhat = "step " + std::to_string(i + 1) + " in, the part shown: " +
                                    std::to_string((nMegabytes >> (i + 1))) + " MB";
        steps[i].Print(strWhat.c_str());
    }
    reread.Print("every step that reads");
    std::printf("load at the end: %s\n", Load().c_str());
    return 0;
}
