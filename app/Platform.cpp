// SPDX-License-Identifier: MIT
#include "app/Platform.h"

#include "app/StartOptions.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
// Null until DropRuntimeFolderNote puts the filter below in front; PassOn then writes to stderr
// itself.
QtMessageHandler g_pQtHandler = nullptr;
bool g_bStarting = false;
// The platform's messages while it starts, held until it has started: a
// start that fails says one line, not the platform's attempts.
struct SHeldMessage {
    QtMsgType eType;
    // An own copy, since the context's pointer need not outlive the handler call; file, line and
    // function are not kept.
    std::string strCategory;
    QString strMessage;
};
std::vector<SHeldMessage> g_held;

void PassOn(QtMsgType eType, const QMessageLogContext& context, const QString& strMessage) {
    if (g_pQtHandler)
        g_pQtHandler(eType, context, strMessage);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(eType, context, strMessage)));
}

void PassOnAllButRuntimeFolderNote(QtMsgType eType, const QMessageLogContext& context, const QString& strMessage) {
    if (eType == QtWarningMsg && IsRuntimeFolderNote(strMessage.toStdString()))
        return;
    // Tested before the hold below, or a fatal qt.qpa message would be queued and never seen. Qt
    // aborts once the handler returns from a fatal message, so the process has to leave here;
    // _exit runs no destructors or atexit handlers, and the held messages are dropped.
    if (g_bStarting && eType == QtFatalMsg) {
        const std::string strLine = NoSessionText();
        (void)!::write(STDERR_FILENO, strLine.data(), strLine.size());
        ::_exit(1);
    }
    // Matches by prefix, so subcategories such as qt.qpa.plugin are held too.
    if (g_bStarting && context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        g_held.push_back({eType, context.category, strMessage});
        return;
    }
    PassOn(eType, context, strMessage);
}

bool IsSet(const char* psz) { return psz && *psz; }

bool HasPlatformOption(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        // The "=" belongs to the compared prefix, so -platformtheme does not count as a choice of
        // platform.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0 ||
            std::strncmp(argv[i], "-platform=", 10) == 0 || std::strncmp(argv[i], "--platform=", 11) == 0)
            return true;
    }
    return false;
}
}  // namespace

bool HasWindowSession(int argc, char* argv[]) {
    return IsSet(std::getenv("DISPLAY")) || IsSet(std::getenv("WAYLAND_DISPLAY")) ||
           IsSet(std::getenv("QT_QPA_PLATFORM")) || HasPlatformOption(argc, argv);
}

void SayNoSessionIfPlatformFails() { g_bStarting = true; }
void EndOfStart() {
    g_bStarting = false;
    for (const SHeldMessage& m : g_held)
        PassOn(m.eType, QMessageLogContext(nullptr, 0, nullptr, m.strCategory.c_str()), m.strMessage);
    // Only after the loop: each rebuilt context points into the strCategory of its held entry.
    g_held.clear();
}

const char* ChosenWindowPlatform(const char* pszQtPlatform, const char* pszDisplay, bool bPlatformOption) {
    // An empty variable counts as unset. DISPLAY ":0" alone gives "xcb"; with QT_QPA_PLATFORM
    // "wayland" as well, nullptr.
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

// To be called once: a second call would get the filter itself back as the previous handler, and
// PassOn would recurse without end.
void DropRuntimeFolderNote() { g_pQtHandler = qInstallMessageHandler(PassOnAllButRuntimeFolderNote); }
