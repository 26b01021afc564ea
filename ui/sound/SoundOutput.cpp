// SPDX-License-Identifier: MIT
#include "ui/sound/SoundOutput.h"

#include "settings/ProgramFolder.h"

#include <dlfcn.h>

#include <optional>

namespace {

// Loads the sound module on the first request and keeps the outcome, output or reason, in one
// static SModule. Later calls answer from that state until LoadSoundModuleFrom resets it.
struct SModule {
    std::optional<std::string> strPath;  // none: beside the programs' folder
    bool bTried = false;
    ISoundOutput* pOutput = nullptr;
    QString strWhy;
};

SModule& Module() {
    static SModule module;
    return module;
}

}  // namespace

ISoundOutput* LoadSoundOutput(QString* pstrWhy) {
    SModule& m = Module();
    if (!m.bTried) {
        // Set before the attempt, so a failure is remembered too and later calls do not try the
        // loader again.
        m.bTried = true;
        const std::string strPath = m.strPath.value_or(FindProgramFolder() + kSoundModuleFromPrograms);
        // Never closed: the output lives as long as the process.
        void* pHandle = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto entry = pHandle ? reinterpret_cast<SoundModuleEntry>(
                                         dlsym(pHandle, QT_STRINGIFY(SNIP_SOUND_MODULE_ENTRY)))
                                   : nullptr;
        m.pOutput = entry ? entry() : nullptr;
        if (!m.pOutput) {
            // With no loader error to report, as when the entry itself returns null, the path
            // serves as the reason.
            const char* pszWhy = dlerror();
            m.strWhy = QString::fromLocal8Bit(pszWhy ? pszWhy : strPath.c_str());
        }
    }
    if (pstrWhy)
        *pstrWhy = m.strWhy;
    return m.pOutput;
}

void LoadSoundModuleFrom(const std::string& strPath) {
    Module() = SModule();
    if (!strPath.empty())
        Module().strPath = strPath;
}
