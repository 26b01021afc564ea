// SPDX-License-Identifier: MIT
#include "app/Platform.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
QtMessageHandler g_pQtHandler = nullptr;

void PassOnAllButRuntimeFolderNote(QtMsgType eType, const QMessageLogContext& context, const QString& strMessage) {
    if (eType == QtWarningMsg && IsRuntimeFolderNote(strMessage.toStdString()))
        return;
    if (g_pQtHandler)
        g_pQtHandler(eType, context, strMessage);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(eType, context, strMessage)));
}

bool IsSet(const char* psz) { return psz && *psz; }

bool HasPlatformOption(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0 ||
            std::strncmp(argv[i], "-platform=", 10) == 0 || std::strncmp(argv[i], "--platform=", 11) == 0)
            return true;
    }
    return false;
}
}  // namespace

const char* ChosenWindowPlatform(const char* pszQtPlatform, const char* pszDisplay, bool bPlatformOption) {
    if (bPlatformOption || IsSet(pszQtPlatform) || !IsSet(pszDisplay))
        return nullptr;
    return "xcb";
}

void ChooseWindowPlatform(int argc, char* argv[]) {
    const char* pszPlatform =
        ChosenWindowPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), HasPlatformOption(argc, argv));
    if (pszPlatform)
        setenv("QT_QPA_PLATFORM", pszPlatform, 1);
    setenv("QT_XCB_NO_MITSHM", "1", 0);
}

bool IsRuntimeFolderNote(const std::string& strMessage) {
    return strMessage.rfind("QStandardPaths: XDG_RUNTIME_DIR not set", 0) == 0;
}

void DropRuntimeFolderNote() { g_pQtHandler = qInstallMessageHandler(PassOnAllButRuntimeFolderNote); }
