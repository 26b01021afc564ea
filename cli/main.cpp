// SPDX-License-Identifier: MIT
// snipwright-cli: the batch run of the window, driven from a shell.

#include "batch/BatchRun.h"
#include "cli/CliHost.h"
#include "cli/CliOptions.h"
#include "cli/SourceList.h"
#include "platform/Interrupt.h"
#include "res/Project.h"
#include "res/Strings.h"
#include "res/Translation.h"
#include "res/VersionText.h"
#include "settings/ProgramFolder.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {
int Refuse(const std::string& strError) {
    std::cerr << "snipwright-cli: " << strError << '\n' << TryHelpLine() << '\n';
    return kExitRefused;
}

// The cores this process may run on (taskset and cgroups narrow them), for -j 0.
int UsableCores() {
    cpu_set_t cpus;
    if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        return CPU_COUNT(&cpus);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int Run(const SCliOptions& options) {
    const int nJobs = options.nJobs == 0 ? std::min(UsableCores(), kMaxJobs) : options.nJobs;
    // Several cuts at once ask nothing, and a list on standard input leaves
    // no one there to answer.
    const bool bAsk = ::isatty(STDIN_FILENO) == 1 && nJobs == 1 && options.filesFrom != "-";
    SCliStreams streams{std::cin, std::cout, std::cerr, bAsk, ::isatty(STDOUT_FILENO) == 1};
    CCliHost host(options, streams);
    InstallInterruptCleanup(EndOpenLineOnInterrupt);
    InstallBrokenPipeCleanup();
    return ExitStatusOf(RunBatch(host, nJobs));
}

int CutAsTheCommandLineSays(int argc, char** argv) {
    SCliCommand cmd = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (cmd.eAction) {
    case ECliAction::Help:
        std::cout << UsageText() << '\n' << FillPattern(TranslateText("Report bugs to: %1\n"
                                                                   "Snipwright home page: <%2>\n"),
                                                     {SNIP_CONTACT, SNIP_HOMEPAGE});
        return 0;
    case ECliAction::Version:
        std::cout << VersionText("snipwright-cli");
        return 0;
    case ECliAction::Refuse:
        return Refuse(cmd.strError);
    case ECliAction::Run:
        break;
    }
    if (cmd.options.filesFrom) {
        if (std::optional<std::string> strError = AddListedFiles(cmd.options))
            return Refuse(*strError);
    }
    return Run(cmd.options);
}
}  // namespace

int main(int argc, char** argv) {
    StartTranslation(FindProgramFolder() + kCatalogueFolderFromPrograms);
    // What memory the system refuses (a limit, a list without end) ends the
    // tool in one line, as refused input does; a cut under way has removed
    // its unfinished file on the way out.
    try {
        return CutAsTheCommandLineSays(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "snipwright-cli: " << LoadResString(IDS_OUT_OF_MEMORY) << '\n';
        return kExitRefused;
    }
}
