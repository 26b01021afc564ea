// SPDX-License-Identifier: MIT
#include "app/StartOptions.h"

#include "res/Project.h"
#include "res/Translation.h"
#include "res/VersionText.h"

#include <cstring>

// Reads the command line in two passes, one on each side of Qt's start, and builds the lines the
// program answers with. StartRequestOf scans every argument and skips those it does not know, so
// "-platform xcb --version" gives Version. RefusedArgument looks at argv[1] alone and therefore
// needs Qt to have removed its own options first. The texts go through TranslateText when they are
// asked for, so main starts the translation before anything else.
EStartRequest StartRequestOf(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
            return EStartRequest::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return EStartRequest::Version;
    }
    return EStartRequest::Window;
}

std::optional<std::string> RefusedArgument(int argc, char* argv[]) {
    // Only the program's name is left: nothing to refuse.
    if (argc < 2)
        return std::nullopt;
    const std::string strArg = argv[1];
    // "-x" is named as an unknown option; "a.wav", a lone "-" and an empty argument get the line
    // about files.
    if (strArg.size() > 1 && strArg[0] == '-')
        return FillPattern(TranslateText("snipwright: unknown option '%1'; snipwright --help lists the options"),
                           {strArg}) +
               "\n";
    return FillPattern(TranslateText("snipwright: %1: the window takes no files on its command line; list them in "
                                     "the window, or cut them with snipwright-cli"),
                       {strArg}) +
           "\n";
}

// Used by main when no session is set, and by the message handler in Platform.cpp, which writes it
// raw to stderr; so the line brings its own newline, added outside the translated text.
std::string NoSessionText() {
    return std::string(TranslateText("snipwright: the window needs a graphical session (no display is set or "
                                     "reachable here); snipwright-cli cuts WAV files without one")) +
           "\n";
}

std::string StartHelpText() {
    // The numbers follow the order of the list, not of the text: %1 is the home page although %2,
    // the contact, is printed first.
    return FillPattern(TranslateText("Usage: snipwright [QT OPTION...]\n"
                                     "Opens the Snipwright window, which cuts a batch of PCM WAV files to one\n"
                                     "length, with fades and silence. The files are chosen in the window; the\n"
                                     "window takes none on its command line. snipwright-cli runs the same batch\n"
                                     "from a shell, without a display.\n"
                                     "\n"
                                     "  -h, --help     show this help and exit\n"
                                     "      --version  show the version and exit\n"
                                     "\n"
                                     "Qt's own options are taken as well, among them -platform NAME (xcb,\n"
                                     "wayland, offscreen) and -display DISPLAY.\n"
                                     "\n"
                                     "Report bugs to: %2\n"
                                     "Snipwright home page: <%1>\n"),
                       {SNIP_HOMEPAGE, SNIP_CONTACT});
}

std::string StartVersionText() { return VersionText("snipwright"); }
