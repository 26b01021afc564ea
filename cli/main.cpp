// SPDX-License-Identifier: MIT
// snipwright-cli: the batch run of the window, driven from a shell.

#include "batch/BatchRun.h"
#include "cli/CliHost.h"
#include "cli/CliOptions.h"
#include "platform/Interrupt.h"
#include "res/Project.h"
#include "res/Translation.h"
#include "settings/ProgramFolder.h"

#include <iostream>
#include <unistd.h>

namespace {
int Run(const SCliOptions& options) {
    SCliStreams streams{std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1};
    CCliHost host(options, streams);
    InstallInterruptCleanup(EndOpenLineOnInterrupt);
    return ExitStatusOf(RunBatch(host));
}
}  // namespace

int main(int argc, char** argv) {
    StartTranslation(FindProgramFolder() + kCatalogueFolderFromPrograms);
    SCliCommand cmd = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (cmd.eAction) {
    case ECliAction::Help:
        std::cout << UsageText();
        return 0;
    case ECliAction::Version:
        std::cout << "snipwright-cli " SNIP_VERSION "\n";
        return 0;
    case ECliAction::Refuse:
        std::cerr << "snipwright-cli: " << cmd.strError << '\n'
                  << TranslateText("Try 'snipwright-cli --help'.") << '\n';
        return kExitRefused;
    case ECliAction::Run:
        break;
    }
    return Run(cmd.options);
}
