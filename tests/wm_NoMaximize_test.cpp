// SPDX-License-Identifier: MIT
// Fixed-size windows ask the window manager for no maximize: what the X
// server holds for each of them, as window managers read it (the Motif hints
// KWin, Mutter and openbox read, and a minimum size equal to the maximum).
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include "WmDisplay.h"
#include "res/Strings.h"
#include "ui/help/GuideDlg.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/Resources.h"
#include "ui/testing/MainWindowFixture.h"

namespace {

// The functions and the decorations are separate words of the Motif hints, each with its own
// maximize bit: 0x10 in the first, 0x40 in the second.
constexpr unsigned kMwmFuncMaximize = 1u << 4;
constexpr unsigned kMwmDecorMaximize = 1u << 6;

struct SWmHints {
    bool bRead = false;
    unsigned nFunctions = 0, nDecorations = 0;
    QString strMinSize, strMaxSize;
};

// The window's hints as xprop prints them (Debian's x11-utils).
SWmHints ReadWmHints(const QWidget& window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window.winId()), "_MOTIF_WM_HINTS", "WM_NORMAL_HINTS"});
    SWmHints hints;
    // An xprop that cannot start, runs too long or exits with an error leaves bRead false and the
    // rest empty.
    if (!xprop.waitForFinished(kWaitMs) || xprop.exitCode() != 0)
        return hints;
    const QString strOut = QString::fromUtf8(xprop.readAllStandardOutput());
    // The \S* passes over the type xprop prints after the property's name. The first number, the
    // flags, is matched only to reach the next two: "0x3, 0x2c, 0x0" gives functions 0x2c and
    // decorations 0.
    const QRegularExpressionMatch motif =
        QRegularExpression(QStringLiteral("_MOTIF_WM_HINTS\\S* = (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)"))
            .match(strOut);
    const QRegularExpressionMatch min = QRegularExpression(QStringLiteral("minimum size: (\\d+ by \\d+)")).match(strOut);
    const QRegularExpressionMatch max = QRegularExpression(QStringLiteral("maximum size: (\\d+ by \\d+)")).match(strOut);
    // A failed match would convert to 0, which has no maximize bit and would pass the checks;
    // bRead tells that apart from a real 0. It covers the Motif line alone, and a missing size
    // shows as an empty string.
    hints.bRead = motif.hasMatch();
    hints.nFunctions = motif.captured(2).toUInt(nullptr, 16);
    hints.nDecorations = motif.captured(3).toUInt(nullptr, 16);
    hints.strMinSize = min.captured(1);
    hints.strMaxSize = max.captured(1);
    return hints;
}

void ExpectNoMaximize(QWidget& window, const char* pszName) {
    SCOPED_TRACE(pszName);
    window.show();
    // The hints are read from the server, so the window has to be on the screen first. A failed
    // ASSERT leaves only this function, and the test goes on to its next window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kWaitMs));
    const SWmHints hints = ReadWmHints(window);
    ASSERT_TRUE(hints.bRead) << "xprop (Debian's x11-utils) read no hints";
    EXPECT_EQ(hints.nFunctions & kMwmFuncMaximize, 0u);
    EXPECT_EQ(hints.nDecorations & kMwmDecorMaximize, 0u);
    // Two missing sizes would compare equal below, so an empty one has to fail here.
    EXPECT_FALSE(hints.strMinSize.isEmpty());
    EXPECT_EQ(hints.strMinSize, hints.strMaxSize);
}

TEST(WmNoMaximize, TheMainWindowTheGuideAndTheMessageBoxesAskForNone) {
    SKIP_WITHOUT_WM_DISPLAY();
    CMainWindowFixture window;
    window.StoreSettings([](CSnipSettings&) {});
    CSnipDlg& dlg = window.Open();
    ExpectNoMaximize(dlg, "main window");
    {
        // The guide has the main window as its parent, and this block destroys it before the
        // message boxes are shown.
        CGuideDlg guide(&dlg);
        ExpectNoMaximize(guide, "guide");
    }
    for (EMsgStyle eStyle : {EMsgStyle::Plain, EMsgStyle::Question}) {
        auto box = MakeMessageBox(&dlg, LoadStringResource(IDS_FINISHED), LoadStringResource(IDS_APP_NAME), eStyle);
        ExpectNoMaximize(*box, "message box");
    }
}

}  // namespace
