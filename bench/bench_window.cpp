// SPDX-License-Identifier: MIT
// The window's run against snipwright-cli's on the same batches: 20 sources
// of 3 minutes and 200 of 10 seconds, 16-bit stereo 44100 Hz, in /dev/shm,
// and one source of a second for what a Start costs besides its cuts.
// The window runs offscreen unless QT_QPA_PLATFORM says otherwise
// (bench/window_on_x.sh runs it on Xvfb with openbox); the benchmark presses
// Start and its message boxes are answered by a script. The window's time runs
// from the click to the finishing message appearing, the tool's is its whole
// process. Both cut the same files with the same times into outputs of their
// own prefix; the outputs are compared byte for byte, then the medians printed
// with the machine's load. The library's run in this process, without the
// window, is timed beside them.
//
//   bench_window [RUNS] [CLI]
//
// BENCH_WINDOW_BATCH=N runs the Nth batch alone (from 1), for a profiler.

#include "app/Platform.h"
#include "bench/BenchStats.h"
#include "bench/BenchWav.h"
#include "ui/kit/Resources.h"
#include "ui/main/SnipDlg.h"
#include "ui/testing/ScriptedModalSeam.h"

#include "batch/BatchHost.h"
#include "batch/BatchRun.h"
#include "settings/SnipSettings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {
constexpr uint32_t kRate = 44100;
constexpr uint32_t kBytesPerSec = kRate * 4;

// One batch: its sources, and the cut both make of each, in the window's
// settings and in the tool's options.
struct SBatch {
    int nFiles;
    uint32_t nSeconds;
    CutParamBlock times;
    std::vector<std::string> cliTimes;
    bool bTarget = true;  // false: shown for the fixed cost of a Start alone
};

CutParamBlock WindowTimes(int32_t nFromSec, int32_t nLengthMin, int32_t nLengthSec, int32_t nHeadBlankMs,
                          int32_t nFadeInMs, int32_t nFadeOutMs, int32_t nTailBlankMs) {
    CutParamBlock p;
    p.nFromSec = nFromSec;
    p.nLengthMin = nLengthMin;
    p.nLengthSec = nLengthSec;
    p.nHeadBlankSec = p.nFadeInSec = p.nFadeOutSec = p.nTailBlankSec = 0;
    p.nHeadBlankMs = nHeadBlankMs;
    p.nFadeInMs = nFadeInMs;
    p.nFadeOutMs = nFadeOutMs;
    p.nTailBlankMs = nTailBlankMs;
    p.nReplace = kReplaceOn;
    return p;
}

const SBatch kBatches[] = {
    // From 10 s for 2:30, head blank 1 s, fade-in 2 s, fade-out 4 s, tail blank 1 s.
    {20, 180, WindowTimes(10, 2, 30, 1000, 2000, 4000, 1000),
     {"--from", "10", "--length", "2:30", "--head-blank", "1", "--fade-in", "2", "--fade-out", "4", "--tail-blank",
      "1"}},
    // From 1 s for 8 s, head blank 0.1 s, fade-in 0.5 s, fade-out 1 s, tail blank 0.1 s.
    {200, 10, WindowTimes(1, 0, 8, 100, 500, 1000, 100),
     {"--from", "1", "--length", "8", "--head-blank", "100ms", "--fade-in", "500ms", "--fade-out", "1",
      "--tail-blank", "100ms"}},
    // One file of 1 s, cut from 0 for 0.5 s with the same zones: what a Start
    // costs besides its cuts.
    {1, 1, [] {
         CutParamBlock p = WindowTimes(0, 0, 0, 100, 100, 100, 100);
         p.nLengthMs = 500;
         return p;
     }(),
     {"--from", "0", "--length", "500ms", "--head-blank", "100ms", "--fade-in", "100ms", "--fade-out", "100ms",
      "--tail-blank", "100ms"},
     false},
};

// Random samples, so that a shifted byte shows in the comparison.
void WriteSource(const std::string& strPath, uint32_t nSeconds, std::mt19937& rng) {
    const uint32_t nData = nSeconds * kBytesPerSec;
    std::vector<uint32_t> data(nData / 4);
    for (uint32_t& w : data)
        w = rng();
    std::ofstream out(strPath, std::ios::binary);
    WritePcmHeader(out, 2, kRate, 16, nData);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(nData));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s: the folder needs about 1.7 GB free\n", strPath.c_str());
        std::exit(1);
    }
}

std::string ReadAll(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Clock = std::chrono::steady_clock;

// A batch's times: the tool's whole process, the window's Start, and the
// library's run in this process without the window (RunLibrary).
struct STimes {
    std::vector<double> cli, window, library;
};

double SecondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double RunCli(const std::string& strCli, const SBatch& batch, const std::vector<std::string>& sources) {
    std::vector<std::string> args = {strCli, "-q", "--replace", "--prefix", "cli_"};
    args.insert(args.end(), batch.cliTimes.begin(), batch.cliTimes.end());
    args.insert(args.end(), sources.begin(), sources.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Clock::time_point t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, strCli.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int nStatus = 0;
    const bool bWaited = waitpid(pid, &nStatus, 0) == pid;
    double dSeconds = SecondsSince(t0);
    if (!bWaited || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) {
        std::fprintf(stderr, "snipwright-cli failed (status %d)\n", nStatus);
        std::exit(1);
    }
    return dSeconds;
}

// The same run through the library alone, in this process, with a host that
// shows nothing: what the window's process costs the cut, apart from the window.
class CQuietHost : public CBatchHost {
public:
    CQuietHost(const SBatch& batch, const std::vector<std::string>& sources) : m_sources(sources) {
        m_inputs.strPrefix = "lib_";
        m_inputs.bReplace = true;
        m_inputs.times = ComputeCutTimes(batch.times);
    }
    SRunInputs ReadControls() override { return m_inputs; }
    void KeepTrimmedNames(const std::string&, const std::string&) override {}
    int GetEntryCount() const override { return static_cast<int>(m_sources.size()); }
    std::string GetEntryText(int nIndex) const override { return m_sources[static_cast<size_t>(nIndex)]; }
    EMsgButton ShowMessage(const SBatchMessage& msg) override {
        m_bFinished = msg.eId == EBatchMessage::Finished;
        return EMsgButton::Ok;
    }
    void FocusPrefix() override {}
    void BeginRun() override {}
    void EndRun() override {}
    void UpdateProgress() override {}
    bool m_bFinished = false;

private:
    SRunInputs m_inputs;
    const std::vector<std::string>& m_sources;
};

double RunLibrary(const SBatch& batch, const std::vector<std::string>& sources) {
    CQuietHost host(batch, sources);
    const Clock::time_point t0 = Clock::now();
    RunBatch(host);
    const double dSeconds = SecondsSince(t0);
    if (!host.m_bFinished) {
        std::fprintf(stderr, "the library's run did not finish cleanly\n");
        std::exit(1);
    }
    return dSeconds;
}

// One Start in the window, from the click to the finishing message appearing.
double RunWindow(CSnipDlg& dlg, CScriptedModalSeam& seam) {
    seam.m_boxes.clear();
    auto* pStart = qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_START));
    double dSeconds = 0;
    Clock::time_point t0 = Clock::now();
    seam.m_onMessageBox = [&](const SMessageBoxSeen&) { dSeconds = SecondsSince(t0); };
    pStart->click();
    seam.m_onMessageBox = nullptr;
    if (seam.m_boxes.size() != 1 || seam.m_boxes[0].strText != LoadStringResource(IDS_FINISHED)) {
        std::fprintf(stderr, "the window's run did not finish cleanly\n");
        std::exit(1);
    }
    return dSeconds;
}

// The work folder: its gigabytes in memory go on every way out.
std::string& WorkDir() {
    static std::string strWork;
    return strWork;
}

void RemoveWorkDir() {
    if (WorkDir().empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(WorkDir(), ec);
    if (ec)
        std::fprintf(stderr, "could not remove %s: %s\n", WorkDir().c_str(), ec.message().c_str());
    WorkDir().clear();
}

std::string MakeWorkDir() {
    std::string strBase = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string strTemplate = strBase + "/snipwright-window.XXXXXX";
    if (!mkdtemp(strTemplate.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    WorkDir() = strTemplate;
    std::atexit(RemoveWorkDir);
    return strTemplate;
}

// The batch's sources, with random samples of their own each, in a folder of
// their own.
std::vector<std::string> WriteSources(const std::string& strFolder, const SBatch& batch) {
    if (mkdir(strFolder.c_str(), 0700) != 0) {
        std::perror(strFolder.c_str());
        std::exit(1);
    }
    std::mt19937 rng(13);
    std::vector<std::string> sources;
    for (int i = 0; i < batch.nFiles; ++i) {
        char szName[32];
        std::snprintf(szName, sizeof szName, "/src_%03d.wav", i);
        sources.push_back(strFolder + szName);
        WriteSource(sources.back(), batch.nSeconds, rng);
    }
    return sources;
}

// A program folder whose settings hold the batch's times and the replace box.
std::string WriteProgramFolder(const std::string& strFolder, const SBatch& batch) {
    std::string strProgram = strFolder + "/program/";
    if (mkdir(strProgram.c_str(), 0700) != 0) {
        std::perror(strProgram.c_str());
        std::exit(1);
    }
    CSnipSettings settings(strProgram);  // writes the times when it goes
    settings.SetCutParams(batch.times);
    return strProgram;
}

// On a display with a window manager the window is mapped some time after
// show(); a run before that would paint nothing.
void WaitUntilExposed(QWidget& window) {
    const Clock::time_point t0 = Clock::now();
    while (!window.windowHandle()->isExposed() && SecondsSince(t0) < 10)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (!window.windowHandle()->isExposed()) {
        std::fprintf(stderr, "the window was never shown\n");
        std::exit(1);
    }
    QApplication::processEvents();
}

// The window as a user leaves it before Start: the files chosen in the open
// dialog, the prefix typed; the times and the replace box come from the settings.
std::unique_ptr<CSnipDlg> OpenWindow(const std::string& strProgram, const std::vector<std::string>& sources,
                                     CScriptedModalSeam& seam) {
    auto pDlg = std::make_unique<CSnipDlg>(strProgram);
    pDlg->show();
    WaitUntilExposed(*pDlg);
    QStringList sourceList;
    for (const std::string& strSource : sources)
        sourceList.append(QString::fromStdString(strSource));
    seam.m_fileAnswers.push_back(sourceList);
    pDlg->OnAddFiles();
    qobject_cast<QLineEdit*>(pDlg->GetDlgItem(IDC_PREFIX))->setText(QStringLiteral("win_"));
    if (pDlg->m_lbSource->count() != static_cast<int>(sources.size())) {
        std::fprintf(stderr, "the window lists %d files, not %zu\n", pDlg->m_lbSource->count(), sources.size());
        std::exit(1);
    }
    return pDlg;
}

// Every source's output of strPrefix holds the same bytes as the tool's.
bool OutputsIdentical(const std::vector<std::string>& sources, const std::string& strPrefix) {
    for (const std::string& strSource : sources) {
        const size_t nSlash = strSource.rfind('/') + 1;
        const std::string strFolder = strSource.substr(0, nSlash);
        const std::string strName = strSource.substr(nSlash);
        const std::string strCliOut = ReadAll(strFolder + "cli_" + strName);
        if (strCliOut.empty() || strCliOut != ReadAll(strFolder + strPrefix + strName))
            return false;
    }
    return true;
}

void PrintTimes(const char* pszName, const std::vector<double>& v) {
    std::printf("  %-16s %.3f s  %.3f s\n", pszName, Median(v), *std::min_element(v.begin(), v.end()));
}

void PrintResults(const std::string& strFolder, const SBatch& batch, const STimes& times, bool bSame,
                  double dLoad0, double dLoad1) {
    // Each window run against the tool's run of its round, so that a
    // machine busy for a while weighs on both alike.
    std::vector<double> ratios;
    for (size_t i = 0; i < times.cli.size(); ++i)
        ratios.push_back(times.window[i] / times.cli[i]);
    const double dRatio = Median(ratios);
    std::printf("%d files of %u s, 16-bit stereo %u Hz, in %s, on %s; %zu runs each, alternating\n", batch.nFiles,
                batch.nSeconds, kRate, strFolder.c_str(), qPrintable(QGuiApplication::platformName()),
                times.cli.size());
    std::printf("  load average %.2f before, %.2f after, of %ld processors\n", dLoad0, dLoad1,
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("                     median   fastest\n");
    PrintTimes("snipwright-cli", times.cli);
    PrintTimes("window", times.window);
    PrintTimes("library alone", times.library);
    std::printf("  window / snipwright-cli, median of the pairs: %.3f\n", dRatio);
    std::printf("  outputs %s\n", bSame ? "identical" : "DIFFER");
    if (batch.bTarget)
        std::printf("  target: window within 5%% of snipwright-cli: %s\n", dRatio <= 1.05 ? "met" : "MISSED");
    else
        std::printf("  window - snipwright-cli, medians: %.1f ms\n", (Median(times.window) - Median(times.cli)) * 1e3);
}

// The three ways alternately on one batch; true when their outputs agree.
bool RunBatch(const SBatch& batch, const std::string& strFolder, const std::string& strCli, int nRuns) {
    const std::vector<std::string> sources = WriteSources(strFolder, batch);
    CScriptedModalSeam seam;
    CModalSeamScope seamInUse(seam);
    std::unique_ptr<CSnipDlg> pDlg = OpenWindow(WriteProgramFolder(strFolder, batch), sources, seam);

    // A run that follows another at once in this process finds the processor
    // warm; one after the tool's process, or after a wait, does not, and on
    // this machine that alone moved a run by a tenth. So the order turns every
    // round (tool, window, library; then library, window, tool): the tool and
    // the window each come as often after a run of this process as after the
    // tool's.
    const double dLoad0 = LoadAverage();
    STimes times;
    for (int i = 0; i < nRuns; ++i) {
        if (i % 2 == 0)
            times.cli.push_back(RunCli(strCli, batch, sources));
        else
            times.library.push_back(RunLibrary(batch, sources));
        times.window.push_back(RunWindow(*pDlg, seam));
        if (i % 2 == 0)
            times.library.push_back(RunLibrary(batch, sources));
        else
            times.cli.push_back(RunCli(strCli, batch, sources));
    }
    pDlg.reset();
    const bool bSame = OutputsIdentical(sources, "win_") && OutputsIdentical(sources, "lib_");
    PrintResults(strFolder, batch, times, bSame, dLoad0, LoadAverage());
    std::error_code ec;
    std::filesystem::remove_all(strFolder, ec);  // room for the next batch
    return bSame;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ChooseWindowPlatform(argc, argv);  // the rest of the program's own choices
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string strCli = argc > 2 ? argv[2] : SNIP_CLI_PATH;
    QApplication app(argc, argv);

    const std::string strWork = MakeWorkDir();
    bool bSame = true;
    const int nOnly = qEnvironmentVariableIntValue("BENCH_WINDOW_BATCH");
    bool bFirst = true;
    for (int nBatch = 1; nBatch <= static_cast<int>(std::size(kBatches)); ++nBatch) {
        if (nOnly > 0 && nOnly != nBatch)
            continue;
        if (!bFirst)
            std::printf("\n");
        bFirst = false;
        const SBatch& batch = kBatches[nBatch - 1];
        bSame = RunBatch(batch, strWork + "/batch" + std::to_string(nBatch), strCli, nRuns) && bSame;
    }
    RemoveWorkDir();
    return bSame ? 0 : 1;
}
