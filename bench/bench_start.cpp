// SPDX-License-Identifier: MIT
// The window's start against a minimal Qt 6 dialog's (start_dialog): from the
// parent's spawn to the first paint of the first window, and the resident
// memory after a second of idling. The dialog runs twice: at the window's
// size, which holds and paints the same pixels, so that what is left is what
// the window does beyond its size (the target), and at its own small size.
// The three alternate, each a fresh process, after one start of the window
// not counted (which gives its size); the medians are printed side by side
// with the machine's load.
//
//   bench_start [RUNS]
//
// It runs offscreen unless QT_QPA_PLATFORM says otherwise;
// BENCH_WINDOW=.../bench_start bench/window_on_x.sh runs it on Xvfb with
// openbox. Run with --window FOLDER, it is the window's side: the program's
// own start (app/WindowStart.h), its settings in FOLDER (which --settings FOLDER
// writes, for a look at the idle window from outside).
#include "app/WindowStart.h"
#include "bench/BenchStats.h"
#include "bench/StartProbe.h"
#include "res/Translation.h"
#include "settings/ProgramFolder.h"
#include "settings/SnipSettings.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {
// The window's side: the program's own start, with the probe watching.
int StartWindow(int& argc, char** argv, const std::string& strFolder) {
    StartTranslation(FindProgramFolder() + kCatalogueFolderFromPrograms);
    std::unique_ptr<CStartProbe> probe;
    return RunWindow(
        argc, argv,
        [&probe]() -> std::optional<int> {
            probe = std::make_unique<CStartProbe>();
            return std::nullopt;
        },
        strFolder);
}

// A settings file: no guide at the start.
void WriteSettings(const std::string& strFolder) {
    CSnipSettings settings(strFolder);
    settings.SetCutParams(CutParamBlock());
}

struct SStart {
    double dSeconds;
    double dMegabytes;
    int cx;
    int cy;
};

SStart Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const double t0 = MonotonicSeconds();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string strOut;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        strOut.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int nStatus = 0;
    double dPaint = 0;
    long nKb = 0;
    int cx = 0;
    int cy = 0;
    if (waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0 ||
        std::sscanf(strOut.c_str(), "%lf %ld %d %d", &dPaint, &nKb, &cx, &cy) != 4) {
        std::fprintf(stderr, "%s did not start cleanly (status %d, said \"%s\")\n", argv[0], nStatus,
                     strOut.c_str());
        std::exit(1);
    }
    return {dPaint - t0, static_cast<double>(nKb) / 1000, cx, cy};
}

// The programs started in turns, in the order of their columns.
enum EProgram { kWindow, kDialogAsLarge, kDialogOwnSize, kPrograms };

// One measure of every run of each program, by EProgram.
using SSamples = std::vector<double>[kPrograms];

void PrintRow(const char* pszWhat, const SSamples& s, const char* pszUnit, int nDigits) {
    const double dWindow = Median(s[kWindow]);
    const double dRatio = dWindow / Median(s[kDialogAsLarge]);
    std::printf("  %-22s %8.*f %s %8.*f %s %6.2f %s %8.*f %s %6.2f\n", pszWhat, nDigits, dWindow, pszUnit, nDigits,
                Median(s[kDialogAsLarge]), pszUnit, dRatio, dRatio <= 1.1 ? "met   " : "MISSED", nDigits,
                Median(s[kDialogOwnSize]), pszUnit, dWindow / Median(s[kDialogOwnSize]));
}

int Drive(int nRuns) {
    char szFolder[] = "/tmp/snipwright-start.XXXXXX";
    if (!mkdtemp(szFolder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string strFolder = std::string(szFolder) + "/";
    WriteSettings(strFolder);
    const std::string strSelf = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string strDialog = SNIP_START_DIALOG_PATH;
    const std::vector<std::string> window = {strSelf, "--window", strFolder};
    const SStart first = Spawn(window);
    const std::vector<std::string> programs[kPrograms] = {
        window, {strDialog, std::to_string(first.cx), std::to_string(first.cy)}, {strDialog}};
    const double dLoad0 = LoadAverage();
    SSamples times, megabytes;
    for (int i = 0; i < nRuns; ++i) {
        // Each goes first every third round.
        for (int j = 0; j < kPrograms; ++j) {
            const int nWhich = (i + j) % kPrograms;
            const SStart s = Spawn(programs[nWhich]);
            times[nWhich].push_back(s.dSeconds);
            megabytes[nWhich].push_back(s.dMegabytes);
        }
    }
    std::filesystem::remove_all(szFolder);
    // The locale decides the window's texts, and with the original, partly
    // Japanese ones a Japanese font as well.
    const char* pszLocale = std::getenv("LC_ALL");
    if (!pszLocale || !*pszLocale)
        pszLocale = std::getenv("LANG");
    std::printf("Start of the window against a minimal Qt 6 dialog, on %s, LANG %s; %d runs each, alternating\n",
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toLocal8Bit().constData(),
                pszLocale && *pszLocale ? pszLocale : "unset", nRuns);
    std::printf("  load average %.2f before, %.2f after, of %ld processors\n", dLoad0, LoadAverage(),
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("  the window %d x %d pixels, the dialog as large and at its own size\n", first.cx, first.cy);
    std::printf("  %-22s %10s %10s %6s %-6s %10s %6s\n", "median", "window", "as large", "ratio", "(1.10)", "own size",
                "ratio");
    PrintRow("spawn to first paint", times, "s", 3);
    PrintRow("idle resident memory", megabytes, "MB", 1);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--window") == 0) {
        const std::string strFolder = argv[2];
        argc = 1;  // the rest is not the program's
        return StartWindow(argc, argv, strFolder);
    }
    if (argc > 2 && std::strcmp(argv[1], "--settings") == 0) {
        WriteSettings(argv[2]);
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return Drive(argc > 1 ? std::max(1, std::atoi(argv[1])) : 15);
}
