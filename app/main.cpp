// SPDX-License-Identifier: MIT
// snipwright: the window for cutting a batch of WAV files.
#include <iostream>

#include "app/Platform.h"
#include "app/StartOptions.h"
#include "app/WindowStart.h"
#include "res/Translation.h"
#include "settings/ProgramFolder.h"

int main(int argc, char* argv[]) {
    StartTranslation(FindProgramFolder() + kCatalogueFolderFromPrograms);
    switch (StartRequestOf(argc, argv)) {
    case EStartRequest::Help:
        std::cout << StartHelpText();
        return 0;
    case EStartRequest::Version:
        std::cout << StartVersionText();
        return 0;
    case EStartRequest::Window:
        break;
    }
    if (!HasWindowSession(argc, argv)) {
        std::cerr << NoSessionText();
        return 1;
    }
    return RunWindow(argc, argv, [&argc, argv]() -> std::optional<int> {
        // Qt has taken its own options out of argv.
        if (std::optional<std::string> strRefusal = RefusedArgument(argc, argv)) {
            std::cerr << *strRefusal;
            return kExitRefusedArgument;
        }
        return std::nullopt;
    });
}
