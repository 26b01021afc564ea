// SPDX-License-Identifier: MIT
// The preview's summary read cold from a disk: the whole source read into
// the picture's columns by the window (the main window's list entry opened
// in the preview, from the preview asked for to its summary in) and by the
// library alone in a plain process (SummarizeWave, into as many columns),
// beside cat of the same file. Each is a fresh process, the file evicted
// from the page cache before each (posix_fadvise on this file alone: the
// machine is shared); the three take turns, their order turned every round.
// Prints each round with the machine's load, then the medians and the
// median of the rounds' window / library ratios; with each reading, the
// processor time its process spent (its threads' together), and for the
// window how long after the preview was asked for the reading began and how
// long its result took from the reader to the window's thread. The window's
// sound output is a sound server of the benchmark's own where one starts, as
// a desktop has one. The source, an hour of 24-bit 6-channel audio at 24000
// Hz (1.56 GB), lies on the disk under the folder this program is in
// (COLD_DIR=FOLDER for another). Runs offscreen unless QT_QPA_PLATFORM says
// otherwise (bench/window_on_x.sh runs it on Xvfb with openbox:
// BENCH_WINDOW=build/bench/bench/bench_preview_cold).
//
//   bench_preview_cold [RUNS]

#include "app/Platform.h"
#include "bench/BenchStats.h"
#include "bench/BenchWav.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/preview/PreviewViews.h"
#include "ui/preview/PreviewWorker.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/PulseServer.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr uint32_t kRate = 24000;
constexpr uint16_t kChannels = 6;
constexpr uint16_t kFrameBytes = kChannels * 3;
constexpr uint32_t kSourceSeconds = 3600;

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a reading prints for the benchmark: its seconds, the processor
// seconds of its whole process, the columns it read into, when the reading
// began and how long its result waited for the window's thread.
void Report(double dSeconds, int nColumns, double dStart = 0, double dHandOver = 0) {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    const double dCpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                        static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    std::printf("%.6f %.6f %d %.6f %.6f\n", dSeconds, dCpu, nColumns, dStart, dHandOver);
}

// The library alone, as the preview calls it.
int RunLibrary(const char* pszPath, int nColumns) {
    const std::atomic<bool> bCancel{false};
    const auto start = std::chrono::steady_clock::now();
    const SSummaryResult r = SummarizeWave(CSourcePath(pszPath), nColumns, bCancel);
    const double d = Seconds(start);
    if (r.eEnd != ESummaryEnd::Done)
        return 1;
    Report(d, nColumns);
    return 0;
}

// The window's preview, opened on the list's entry as the program opens it.
int RunWindow(int argc, char** argv, const char* pszPath) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ChooseWindowPlatform(argc, argv);
    QApplication app(argc, argv);
    CMainWindowFixture window;
    CWatchedDlg& dlg = window.Open();
    dlg.AddSourceFiles({QString::fromLocal8Bit(pszPath)});
    dlg.m_lbSource->setCurrentRow(0);
    QApplication::processEvents();
    // The summariser in use, noting when the window's worker calls it.
    using Clock = std::chrono::steady_clock;
    std::atomic<Clock::rep> nReadAt{0}, nReadEnd{0};
    const CSummarizerScope noteTimes([fn = PreviewSummarizer(), &nReadAt, &nReadEnd](
                                         const std::string& strSource, int nColumns, const std::atomic<bool>& bCancel) {
        nReadAt = Clock::now().time_since_epoch().count();
        SSummaryResult result = fn(strSource, nColumns, bCancel);
        nReadEnd = Clock::now().time_since_epoch().count();
        return result;
    });
    const auto start = std::chrono::steady_clock::now();
    dlg.OnPreview();
    CPreviewDlg* pPreview = dlg.m_pPreviewDlg;
    if (!pPreview)
        return 1;
    while (pPreview->IsBusy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double d = Seconds(start);
    if (!pPreview->Overlay() && !pPreview->NoteText().isEmpty())
        return 1;
    const Clock::duration readAt(nReadAt.load()), readEnd(nReadEnd.load());
    Report(d, pPreview->Picture().Columns(), std::chrono::duration<double>(readAt - start.time_since_epoch()).count(),
           d - std::chrono::duration<double>(readEnd - start.time_since_epoch()).count());
    return 0;
}

void WriteSource(const std::string& strPath) {
    const uint32_t nSecondBytes = kRate * kFrameBytes;
    std::ofstream out(strPath, std::ios::binary);
    WritePcmHeader(out, kChannels, kRate, 24, kSourceSeconds * nSecondBytes);
    std::mt19937 rng(12345);
    std::vector<char> second(nSecondBytes);
    for (uint32_t i = 0; i < kSourceSeconds; ++i) {
        for (char& b : second)
            b = static_cast<char>(rng());
        out.write(second.data(), static_cast<std::streamsize>(second.size()));
    }
    if (!out)
        throw std::runtime_error("cannot write " + strPath);
}

// Out of the page cache, this file alone: written back first, since dirty
// pages stay.
bool Evict(const std::string& strPath) {
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bOk = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return bOk;
}

const char* FileSystemOf(const std::string& strFolder) {
    struct statfs st {};
    if (::statfs(strFolder.c_str(), &st) != 0)
        return "an unknown file system";
    switch (st.f_type) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs (not a disk)";
    case 0x58465342: return "XFS";
    case 0x9123683E: return "Btrfs";
    default: return "another file system";
    }
}

struct SRun {
    double dSeconds = -1;
    double dCpu = 0;
    int nColumns = 0;
    double dStart = 0;
    double dHandOver = 0;
};

// Runs args, its standard output read back: what the reading printed, or
// for cat (bWhole) the whole process's time, its output thrown away.
SRun TimeChild(std::vector<std::string> args, bool bWhole) {
    std::vector<char*> argv;
    for (std::string& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    SRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (bWhole)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int nSpawn = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string strOut;
    char buf[256];
    for (ssize_t n; nSpawn == 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        strOut.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int nStatus = 0;
    struct rusage ru {};
    if (nSpawn != 0 || ::wait4(pid, &nStatus, 0, &ru) != pid || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
        return run;
    if (bWhole) {
        run.dSeconds = Seconds(start);
        run.dCpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                   static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    } else if (std::sscanf(strOut.c_str(), "%lf %lf %d %lf %lf", &run.dSeconds, &run.dCpu, &run.nColumns,
                           &run.dStart, &run.dHandOver) != 5) {
        run.dSeconds = -1;
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--library") == 0)
        return RunLibrary(argv[2], std::max(1, std::atoi(argv[3])));
    if (argc == 3 && std::strcmp(argv[1], "--window") == 0)
        return RunWindow(argc, argv, argv[2]);
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    CPulseServer server;
    if (server.IsRunning())
        server.UseInThisProcess();
    const QFileInfo self(QString::fromLocal8Bit(argv[0]));
    const std::string strSelf = self.absoluteFilePath().toStdString();
    const QString strDir =
        qEnvironmentVariableIsEmpty("COLD_DIR") ? self.absolutePath() : qEnvironmentVariable("COLD_DIR");
    const std::string strFolder = strDir.toStdString();
    const std::string strSource = strFolder + "/cold-source.wav";
    WriteSource(strSource);
    const uint64_t nMegabytes = static_cast<uint64_t>(kSourceSeconds) * kRate * kFrameBytes >> 20;
    std::printf("bench_preview_cold: %llu MB on %s (%s), the window on %s, %d runs each; load %.2f, %u cores\n",
                static_cast<unsigned long long>(nMegabytes), FileSystemOf(strFolder), strFolder.c_str(),
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM").constData(), nRuns,
                LoadAverage(), std::max(1u, std::thread::hardware_concurrency()));
    std::printf("sound output: %s\n",
                server.IsRunning() ? "a sound server of the benchmark's own" : ("none, " + server.WhyNot()).c_str());

    // Once untimed: the programs' own pages in memory for every reading
    // alike, and the columns the window's picture has.
    const SRun first = Evict(strSource) ? TimeChild({strSelf, "--window", strSource}, false) : SRun{};
    if (first.dSeconds < 0) {
        std::fprintf(stderr, "bench_preview_cold: the window's reading failed\n");
        std::remove(strSource.c_str());
        return 1;
    }
    struct SJob {
        const char* pszName;
        std::vector<std::string> args;
        bool bWhole;
        std::vector<double> seconds, cpu, starts, handOvers;
    } jobs[] = {
        {"cat", {"cat", strSource}, true, {}, {}, {}, {}},
        {"the library alone", {strSelf, "--library", strSource, std::to_string(first.nColumns)}, false, {}, {}, {}, {}},
        {"the window", {strSelf, "--window", strSource}, false, {}, {}, {}, {}}};
    constexpr size_t kJobs = sizeof jobs / sizeof jobs[0];
    std::vector<double> ratios, loads;
    int nStatus = 0;
    for (int nRound = 0; nRound < nRuns && nStatus == 0; ++nRound) {
        SRun runs[kJobs];
        for (size_t k = 0; k < kJobs; ++k) {
            const size_t j = (k + static_cast<size_t>(nRound)) % kJobs;
            runs[j] = Evict(strSource) ? TimeChild(jobs[j].args, jobs[j].bWhole) : SRun{};
            if (runs[j].dSeconds < 0) {
                std::fprintf(stderr, "bench_preview_cold: %s failed\n", jobs[j].pszName);
                nStatus = 1;
                break;
            }
            jobs[j].seconds.push_back(runs[j].dSeconds);
            jobs[j].cpu.push_back(runs[j].dCpu);
            jobs[j].starts.push_back(runs[j].dStart);
            jobs[j].handOvers.push_back(runs[j].dHandOver);
        }
        if (nStatus != 0)
            break;
        ratios.push_back(runs[2].dSeconds / runs[1].dSeconds);
        loads.push_back(LoadAverage());
        std::printf("round %2d: cat %.3f s, library %.3f s, window %.3f s; load %.2f\n", nRound + 1,
                    runs[0].dSeconds, runs[1].dSeconds, runs[2].dSeconds, loads.back());
    }
    std::remove(strSource.c_str());
    if (nStatus != 0)
        return nStatus;
    std::printf("%d columns, as the window's picture has\n", first.nColumns);
    for (const SJob& job : jobs)
        std::printf("%-18s median %.3f s (%.3f to %.3f s), processor %.3f s\n", job.pszName, Median(job.seconds),
                    *std::min_element(job.seconds.begin(), job.seconds.end()),
                    *std::max_element(job.seconds.begin(), job.seconds.end()), Median(job.cpu));
    std::printf("the window's reading began %.1f ms after the preview was asked for, and its result reached the "
                "window's thread %.1f ms after it was read (medians)\n",
                Median(jobs[2].starts) * 1e3, Median(jobs[2].handOvers) * 1e3);
    std::printf("window / library: %.2f (median of the rounds' ratios); library / cat %.2f; load %.2f to %.2f\n",
                Median(ratios), Median(jobs[1].seconds) / Median(jobs[0].seconds),
                *std::min_element(loads.begin(), loads.end()), *std::max_element(loads.begin(), loads.end()));
    return 0;
}
