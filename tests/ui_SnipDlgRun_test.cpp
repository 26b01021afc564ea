// SPDX-License-Identifier: MIT
// Start in the window: a real run on generated files, the label and the bar as
// the screen shows them, the run's message boxes, the prefix's focus, and the
// window held still while the run holds the thread.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <csignal>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "QtPrint.h"
#include "platform/Interrupt.h"
#include "support/SoundFixture.h"
#include "support/WavFixture.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/kit/Resources.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/UiApp.h"
#include "ui/widgets/ProgressBar.h"

namespace {
// 3 s of 16-bit mono at 8000 Hz.
constexpr uint32_t kRate = 8000;
constexpr size_t kSourceBytes = 3 * kRate * 2;

// From 0.5 s for 2 s, nothing shaped: the new file holds bytes 8000 to 40000.
CutParamBlock PlainCut() {
    CutParamBlock p;
    p.nFromMs = 500;
    p.nLengthMin = 0;
    p.nLengthSec = 2;
    p.nFadeOutSec = 0;
    p.nTailBlankSec = 0;
    return p;
}

using ColourRuns = std::vector<std::pair<QColor, int>>;

// The colours along one painted row of the bar, as runs.
ColourRuns BarRuns(const QImage& img, const QRect& rcBar) {
    ColourRuns runs;
    const int y = rcBar.top() + 1;
    for (int x = rcBar.left(); x <= rcBar.right(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (!runs.empty() && runs.back().first == c)
            ++runs.back().second;
        else
            runs.push_back({c, 1});
    }
    return runs;
}

// What one call of UpdateProgress left on screen.
// Counts the paints of the object it is installed on.
struct CPaintCounter : QObject {
    int& n;
    explicit CPaintCounter(int& nCount) : n(nCount) {}
    bool eventFilter(QObject*, QEvent* pEvent) override {
        n += pEvent->type() == QEvent::Paint;
        return false;
    }
};

struct SProgressSeen {
    QString strLabel;
    ColourRuns bar;
    bool bScreenUpToDate;
};

class SnipDlgRunTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override { UiApp(); }

    std::string AddSource(const char* pszName) {
        const std::string strPath = m_wavs / pszName;
        WriteBytes(strPath, MakeWav(1, kRate, 16, RampBytes(kSourceBytes)));
        m_pDlg->m_lbSource->addItem(QString::fromStdString(strPath));
        return strPath;
    }
    QLabel& Label() const { return *Item<QLabel>(IDC_PROGRESS_LABEL); }
    QRect BarRect() const { return Item(IDC_PROGRESS_BAR)->geometry(); }
    QLineEdit& Prefix() const { return *Item<QLineEdit>(IDC_PREFIX); }
    void PressStart() { Click(IDC_START); }
    // The whole progress line: the frame IDC_PROGRESS_FRAME with the label and the bar in it.
    QRect ProgressLine() const { return Item(IDC_PROGRESS_FRAME)->geometry(); }
    // What the screen shows of the window within rc, and what painting the
    // window afresh would show there.
    QImage OnScreen(const QRect& rc) const {
        return m_pDlg->screen()->grabWindow(m_pDlg->winId(), rc.x(), rc.y(), rc.width(), rc.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage Painted(const QRect& rc) const { return m_pDlg->grab(rc).toImage().convertToFormat(QImage::Format_RGB32); }
    QColor Ground() const { return m_pDlg->palette().color(QPalette::Window); }

    // Everything UpdateProgress leaves on screen, every time it is called.
    void WatchProgress() {
        m_pDlg->m_onProgress = [this](CWatchedDlg& dlg) {
            const QImage screen = OnScreen(dlg.rect());
            m_progress.push_back({Label().text(), BarRuns(screen, BarRect()),
                                  screen.copy(ProgressLine()) == Painted(ProgressLine())});
        };
    }

    std::vector<SProgressSeen> m_progress;
    CTempDir m_wavs;  // the sources and what is cut from them
};

TEST_F(SnipDlgRunTest, ARunCutsEveryFileAndShowsEachOnTheProgressLine) {
    CWatchedDlg& dlg = Open(PlainCut());
    dlg.PumpAtEveryPause();
    const std::vector<std::string> sources = {AddSource("s1.wav"), AddSource("s2.wav"), AddSource("s3.wav")};
    Prefix().setText(QStringLiteral("cut_"));
    WatchProgress();
    QString strLabelAtTheEnd = QStringLiteral("unseen");
    m_seam.m_onMessageBox = [&](const SMessageBoxSeen&) { strLabelAtTheEnd = Label().text(); };
    PressStart();

    // The new files: bytes 8000 to 40000 of each source.
    const Bytes source = RampBytes(kSourceBytes);
    for (const char* pszName : {"s1.wav", "s2.wav", "s3.wav"}) {
        SCOPED_TRACE(pszName);
        EXPECT_EQ(SamplesOfNewFile(ReadBytes(m_wavs / (std::string("cut_") + pszName))),
                  Bytes(source.begin() + 8000, source.begin() + 40000));
    }
    ASSERT_EQ(m_seam.m_boxes.size(), 1u);
    EXPECT_EQ(m_seam.m_boxes[0].strText, LoadStringResource(IDS_FINISHED));
    EXPECT_EQ(m_seam.m_boxes[0].strCaption, LoadStringResource(IDS_APP_NAME));
    EXPECT_EQ(strLabelAtTheEnd, "") << "the label is cleared before the finishing message";

    // Every call left the screen as painting afresh would; the label moved on
    // file by file, each file starting on a white bar and ending all blue.
    const int nWidth = BarRect().width();
    const ColourRuns white = {{kBarIdle, nWidth}}, blue = {{kBarDone, nWidth}};
    std::vector<QString> labels;
    for (size_t i = 0; i < m_progress.size(); ++i) {
        const SProgressSeen& seen = m_progress[i];
        SCOPED_TRACE(testing::Message() << "call " << i << " " << seen.strLabel.toStdString());
        EXPECT_TRUE(seen.bScreenUpToDate);
        if (labels.empty() || labels.back() != seen.strLabel) {
            labels.push_back(seen.strLabel);
            EXPECT_EQ(seen.bar, white) << "a file starts on a white bar";
        }
    }
    EXPECT_EQ(labels, (std::vector<QString>{"1/3 cut_s1.wav", "2/3 cut_s2.wav", "3/3 cut_s3.wav", ""}));
    ASSERT_FALSE(m_progress.empty());
    EXPECT_EQ(m_progress.back().bar, white);
    int nFilesEndedBlue = 0, nPartBars = 0;
    for (const SProgressSeen& seen : m_progress) {
        nFilesEndedBlue += seen.bar == blue;
        nPartBars += seen.bar.size() == 3 && seen.bar[0].first == kBarDone && seen.bar[2].first == kBarToDo;
    }
    EXPECT_EQ(nFilesEndedBlue, 3);
    EXPECT_GE(nPartBars, 3) << "each file shown part done on its way";
}

// FLAC and AIFF sources are cut into new files of their own formats, named
// with their extensions, and the progress line names them so.
TEST_F(SnipDlgRunTest, FlacAndAiffSourcesGiveNewFilesOfTheirOwnFormats) {
    CWatchedDlg& dlg = Open(PlainCut());
    dlg.PumpAtEveryPause();
    const struct {
        const char* pszSource;
        int nFormat;
        const char* pszOutput;
    } cases[] = {
        {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "cut_a.flac"},
        {"b.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "cut_b.aiff"},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> samples(3 * kRate);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int32_t>(i % 256) << 20;
        ASSERT_TRUE(WriteSoundFile(m_wavs / c.pszSource, c.nFormat, 1, kRate, samples));
        dlg.m_lbSource->addItem(QString::fromStdString(m_wavs / c.pszSource));
    }
    Prefix().setText(QStringLiteral("cut_"));
    WatchProgress();
    PressStart();
    ASSERT_EQ(m_seam.m_boxes.size(), 1u);
    EXPECT_EQ(m_seam.m_boxes[0].strText, LoadStringResource(IDS_FINISHED));
    std::vector<QString> labels;
    for (const SProgressSeen& seen : m_progress)
        if (labels.empty() || labels.back() != seen.strLabel)
            labels.push_back(seen.strLabel);
    EXPECT_EQ(labels, (std::vector<QString>{"1/2 cut_a.flac", "2/2 cut_b.aiff", ""}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszOutput);
        SF_INFO info{};
        SNDFILE* pFile = sf_open((m_wavs / c.pszOutput).c_str(), SFM_READ, &info);
        ASSERT_TRUE(pFile) << sf_strerror(nullptr);
        sf_close(pFile);
        EXPECT_EQ(info.format, c.nFormat);
        EXPECT_EQ(info.frames, 2 * kRate);  // from 0.5 s for 2 s
    }
}

TEST_F(SnipDlgRunTest, TheFinishingBoxNamesTheFilesThatCameOutShorter) {
    // Sources of 3 s cut from 0.5 s for 2 s, but for those 2 s or shorter.
    Open(PlainCut());
    AddSource("whole.wav");
    for (const char* pszName : {"short1.wav", "short2.wav", "short3.wav", "empty.wav"})
        WriteBytes(m_wavs / pszName, MakeWav(1, kRate, 16, RampBytes(std::string(pszName) == "empty.wav" ? 4000 : 16000)));
    for (const char* pszName : {"short1.wav", "short2.wav", "short3.wav", "empty.wav"})
        m_pDlg->m_lbSource->addItem(QString::fromStdString(m_wavs / pszName));
    Prefix().setText(QStringLiteral("cut_"));
    PressStart();
    ASSERT_EQ(m_seam.m_boxes.size(), 1u);
    EXPECT_EQ(m_seam.m_boxes[0].strText,
              LoadStringResource(IDS_FINISHED) + "\n\n" + QString::fromStdString(LoadResPlural(IDS_SHORTER_FILES, 4)) +
                  "\ncut_short1.wav\ncut_short2.wav\ncut_short3.wav\n…");

    // The next run, with nothing short, says nothing more.
    m_seam.m_boxes.clear();
    m_pDlg->m_lbSource->clear();
    AddSource("whole2.wav");
    PressStart();
    ASSERT_EQ(m_seam.m_boxes.size(), 1u);
    EXPECT_EQ(m_seam.m_boxes[0].strText, LoadStringResource(IDS_FINISHED));
}

TEST_F(SnipDlgRunTest, TheBarsPixelsOnScreenInEachState) {
    CWatchedDlg& dlg = Open();
    dlg.PumpAtEveryPause();
    const QRect rc = BarRect();
    const int w = rc.width();
    EXPECT_EQ(Label().text(), "") << "right after start-up";
    EXPECT_EQ(BarRuns(OnScreen(dlg.rect()), rc), (ColourRuns{{kBarIdle, w}}));
    struct SCase {
        const char* pszName;
        int64_t nDone, nTotal;
        ColourRuns runs;
    };
    const SCase cases[] = {
        {"no file", 0, 0, {{kBarIdle, w}}},
        {"nothing done", 0, 1000, {{Ground(), 1}, {kBarToDo, w - 1}}},
        {"half done", 500, 1000, {{kBarDone, w / 2}, {Ground(), 1}, {kBarToDo, w - w / 2 - 1}}},
        {"all done", 1000, 1000, {{kBarDone, w}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        dlg.m_nBytesDone = c.nDone;
        dlg.m_nBytesTotal = c.nTotal;
        dlg.UpdateProgress();
        const QImage screen = OnScreen(dlg.rect());
        EXPECT_EQ(BarRuns(screen, rc), c.runs);
        for (int y = rc.top() + 2; y <= rc.bottom(); ++y) {
            ASSERT_EQ(BarRuns(screen, rc.translated(0, y - rc.top() - 1)), c.runs) << "row " << y;
        }
        // The top row of the bar's rectangle is never painted by the bar.
        const QImage top = screen.copy(rc.left(), rc.top(), w, 1);
        EXPECT_EQ(top, Painted(QRect(rc.left(), rc.top(), w, 1)));
        for (int x = 0; x < w; ++x) {
            ASSERT_NE(top.pixelColor(x, 0), kBarDone);
            ASSERT_NE(top.pixelColor(x, 0), kBarToDo);
        }
    }
}

TEST_F(SnipDlgRunTest, OnlyAChangedLabelOrAChangedColumnIsRepaintedAtMostOnceAFrameAndTheRunsEndAtOnce) {
    CWatchedDlg& dlg = Open();
    int64_t nNowMs = 0;
    dlg.SetRunClock([&nNowMs] { return nNowMs; });
    const int w = BarRect().width();
    int nPaints = 0;
    CPaintCounter counter(nPaints);
    dlg.installEventFilter(&counter);

    struct SStep {
        const char* pszName;
        int64_t nMs;
        int32_t nDone, nTotal;
        int64_t nBytesDone, nBytesTotal;
        bool bRepaint;
        bool bHeldBack;  // a change of the bar left for later
    };
    const int64_t nTotal = int64_t(w) * 100;  // 100 bytes a column
    const int64_t f = kProgressFrameMs;
    const SStep steps[] = {
        {"a file begins", 0, 1, 2, 0, 0, true, false},
        {"told again", 0, 1, 2, 0, 0, false, false},
        {"its bytes are known in the same frame", 1, 1, 2, 0, nTotal, false, true},
        {"bytes within the first column", 2, 1, 2, 99, nTotal, false, false},
        {"the next column in the same frame", 3, 1, 2, 100, nTotal, false, true},
        {"a frame after the last paint", f, 1, 2, 500, nTotal, true, false},
        {"half a column more, a frame on", 3 * f, 1, 2, 550, nTotal, false, false},
        {"the next column, a frame on", 3 * f, 1, 2, 600, nTotal, true, false},
        {"all done in the same frame", 1 + 3 * f, 1, 2, nTotal, nTotal, false, true},
        {"the next file, its bar white, a frame on", 1 + 4 * f, 2, 2, nTotal, 0, true, false},
        {"another name in the same frame", 2 + 4 * f, 2, 2, 0, 0, false, true},
        {"another name's bytes are known", 3 + 4 * f, 2, 2, 0, nTotal, false, true},
        {"the run over, in the same frame", 4 + 4 * f, 2, 0, 0, 0, true, false},
        {"told again", 5 + 4 * f, 2, 0, 0, 0, false, false},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.pszName);
        nNowMs = s.nMs;
        dlg.m_nDone = s.nDone;
        dlg.m_nTotal = s.nTotal;
        dlg.m_strCurName = std::string(s.pszName).find("another") != std::string::npos ? "b.wav" : "a.wav";
        dlg.m_nBytesDone = s.nBytesDone;
        dlg.m_nBytesTotal = s.nBytesTotal;
        nPaints = 0;
        dlg.UpdateProgress();
        EXPECT_EQ(nPaints > 0, s.bRepaint);
        EXPECT_EQ(OnScreen(ProgressLine()) == Painted(ProgressLine()), !s.bHeldBack) << "the screen is up to date";
        // Nothing is lost: what was held back is painted with the next events handled.
        QCoreApplication::processEvents();
        EXPECT_EQ(OnScreen(ProgressLine()), Painted(ProgressLine())) << "after pending events";
    }
    dlg.removeEventFilter(&counter);
}

TEST_F(SnipDlgRunTest, AChangeHeldBackAndPaintedWithTheRunsPendingEventsWasTheFramesPaint) {
    CWatchedDlg& dlg = Open();
    int64_t nNowMs = 0;
    dlg.SetRunClock([&nNowMs] { return nNowMs; });
    int nPaints = 0;
    CPaintCounter counter(nPaints);
    dlg.installEventFilter(&counter);
    const int64_t nColumn = 100;
    dlg.m_nBytesTotal = int64_t(BarRect().width()) * nColumn;
    dlg.m_nDone = 1;
    dlg.m_nTotal = 1;
    dlg.m_strCurName = "a.wav";
    dlg.BeginRun();
    const int64_t nEvents = CRunGuard::kEventsEveryMs;
    const struct {
        const char* pszName;
        int64_t nMs;
        int nColumns;
        bool bAsk;  // the run pauses: ShouldStop rather than a progress call
        bool bPainted;
    } steps[] = {
        {"the file begins", 0, 0, false, true},
        {"the next column in the same frame", 1, 1, false, false},
        {"the run's pause handles the pending events", nEvents, 1, true, true},
        {"a frame after the run's paint, not after the events'", nEvents + kProgressFrameMs - 1, 2, false, false},
        {"a frame after the events' paint", nEvents + kProgressFrameMs, 3, false, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.pszName);
        nNowMs = s.nMs;
        dlg.m_nBytesDone = s.nColumns * nColumn;
        nPaints = 0;
        if (s.bAsk)
            EXPECT_FALSE(dlg.ShouldStop());
        else
            dlg.UpdateProgress();
        EXPECT_EQ(nPaints > 0, s.bPainted);
    }
    dlg.EndRun();
    dlg.removeEventFilter(&counter);
}

TEST_F(SnipDlgRunTest, MessageBoxesOfBothStylesAreTheWindowsOwnAndAnswerTheRun) {
    CWatchedDlg& dlg = Open();
    struct SCase {
        EMsgStyle eStyle;
        QMessageBox::StandardButton ePressed;
        EMsgButton eAnswer;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon eIcon;
        QMessageBox::StandardButton eDefault;
    };
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    const SCase cases[] = {
        {EMsgStyle::Plain, QMessageBox::Ok, EMsgButton::Ok, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
        {EMsgStyle::Plain, QMessageBox::NoButton, EMsgButton::Ok, QMessageBox::Ok, QMessageBox::NoIcon,
         QMessageBox::Ok},  // closed by the title bar
        {EMsgStyle::Question, QMessageBox::Yes, EMsgButton::Yes, yesNo, QMessageBox::Question, QMessageBox::Yes},
        {EMsgStyle::Question, QMessageBox::No, EMsgButton::No, yesNo, QMessageBox::Question, QMessageBox::Yes},
        {EMsgStyle::Question, QMessageBox::NoButton, EMsgButton::No, yesNo, QMessageBox::Question,
         QMessageBox::Yes},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ePressed));
        m_seam.m_boxes.clear();
        m_seam.m_boxAnswers = {c.ePressed};
        const SBatchMessage msg{EBatchMessage::CutFailed, "/m/<a>&b.wav\nfile open error.\n\n続けますか？", "error",
                                c.eStyle};
        EXPECT_EQ(dlg.ShowMessage(msg), c.eAnswer);
        ASSERT_EQ(m_seam.m_boxes.size(), 1u);
        const SMessageBoxSeen& seen = m_seam.m_boxes[0];
        EXPECT_EQ(seen.pOwner, &dlg);
        EXPECT_EQ(seen.eModality, Qt::WindowModal);
        EXPECT_EQ(seen.strCaption, "error");
        EXPECT_EQ(seen.strText, QString::fromUtf8("/m/<a>&b.wav\nfile open error.\n\n続けますか？"));
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.eIcon, c.eIcon);
        EXPECT_EQ(seen.eDefault, c.eDefault);
    }
}

TEST_F(SnipDlgRunTest, TheFocusGoesToThePrefixWhereTheRunSaysSo) {
    struct SCase {
        const char* pszName;
        bool bListed;
        const char* pszPrefix;
        QString strMessage;
        bool bFocusToPrefix;
    };
    const SCase cases[] = {
        {"nothing listed", false, "", LoadStringResource(IDS_NO_WAVEFILE), false},
        {"blank prefix and suffix", true, "  ", LoadStringResource(IDS_NO_PREFIX_OR_SUFFIX), true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CWatchedDlg& dlg = Open(PlainCut());
        if (c.bListed)
            AddSource("s.wav");
        Prefix().setText(QString::fromUtf8(c.pszPrefix));
        Item(IDC_START)->setFocus();
        m_seam.m_boxes.clear();
        PressStart();
        ASSERT_EQ(m_seam.m_boxes.size(), 1u);
        EXPECT_EQ(m_seam.m_boxes[0].strText, c.strMessage);
        EXPECT_EQ(dlg.focusWidget(), c.bFocusToPrefix ? &Prefix() : Item(IDC_START));
        EXPECT_EQ(Prefix().text(), QString::fromUtf8(c.pszPrefix)) << "the edit keeps what was typed";
        delete m_pDlg.data();
    }
}

TEST_F(SnipDlgRunTest, DuringARunInputIsThrownAwayTheWindowStaysAndTheWaitCursorShows) {
    CWatchedDlg& dlg = Open(PlainCut());
    dlg.PumpAtEveryPause();
    AddSource("s1.wav");
    AddSource("s2.wav");
    Prefix().setText(QStringLiteral("cut_"));
    // Outside a run the same click empties the list; see that it would.
    QWidget& clear = *Item(IDC_CLEAR);
    const QPointF pt = QRectF(clear.rect()).center();
    auto postClickOnClear = [&] {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(&clear, new QMouseEvent(type, pt, clear.mapToGlobal(pt), Qt::LeftButton,
                                                                type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                                 : Qt::NoButton,
                                                                Qt::NoModifier));
        }
    };

    std::vector<Qt::CursorShape> cursors;
    bool bClosedByProgram = true;
    bool bPosted = false;
    dlg.m_onProgress = [&](CWatchedDlg& d) {
        const QCursor* pCursor = QApplication::overrideCursor();
        cursors.push_back(pCursor ? pCursor->shape() : Qt::BitmapCursor);
        if (bPosted)
            return;
        // The first file is under way: a click on clear, Escape, the close box
        // and a close from the program itself. The last three ask, once,
        // whether to stop; the answer is No.
        bPosted = true;
        postClickOnClear();
        QCoreApplication::postEvent(d.m_lbSource, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(d.windowHandle(), new QCloseEvent);
        bClosedByProgram = d.close();
    };
    m_seam.m_boxAnswers = {QMessageBox::No};
    // The arrow: the run's own, or the window's once the run is over.
    Qt::CursorShape eCursorAtTheQuestion = Qt::BitmapCursor;
    m_seam.m_onMessageBox = [&](const SMessageBoxSeen&) {
        const QCursor* pCursor = QApplication::overrideCursor();
        eCursorAtTheQuestion = pCursor ? pCursor->shape() : Qt::ArrowCursor;
    };
    PressStart();

    EXPECT_TRUE(bPosted);
    EXPECT_FALSE(bClosedByProgram);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(m_pDlg.isNull());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.m_lbSource->count(), 2);
    EXPECT_TRUE(FileExists(m_wavs / "cut_s2.wav")) << "the run went on to the end";
    ASSERT_EQ(m_seam.m_boxes.size(), 2u);
    EXPECT_EQ(m_seam.m_boxes[0].strText, QString::fromUtf8("中止しますか？"));
    EXPECT_EQ(m_seam.m_boxes[1].strText, QString::fromUtf8("終了しました。"));
    ASSERT_FALSE(cursors.empty());
    for (Qt::CursorShape eShape : cursors)
        EXPECT_EQ(eShape, Qt::WaitCursor);
    EXPECT_EQ(eCursorAtTheQuestion, Qt::ArrowCursor) << "the finishing message is answered under the arrow";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    dlg.m_onProgress = nullptr;
    postClickOnClear();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.m_lbSource->count(), 0);
}

// Once the last file is done the run is over: an interruption while the
// finishing message shows waits for the window to end in its own order, as
// when it is idle, instead of ending the process at once. (Were the run
// still holding the thread, the signal would end this test program.)
TEST_F(SnipDlgRunTest, AnInterruptionAtTheFinishingMessageWaitsForTheWindowsOwnEnd) {
    Open(PlainCut());
    AddSource("s1.wav");
    Prefix().setText(QStringLiteral("cut_"));
    InstallInterruptCleanup();
    ASSERT_GE(DeferIdleInterrupts(), 0);
    m_seam.m_onMessageBox = [](const SMessageBoxSeen& box) {
        if (box.strText == QString::fromUtf8("終了しました。"))
            ::raise(SIGTERM);
    };
    PressStart();
    ASSERT_EQ(m_seam.m_boxes.size(), 1u);
    EXPECT_EQ(TakeDeferredInterrupt(), SIGTERM);
    EXPECT_TRUE(FileExists(m_wavs / "cut_s1.wav"));
}

// Escape and the close box during a run: the question, and what its answer
// leaves. Each case asks once, at a moment of the second file; while the
// question shows, a second Escape and the close box again do nothing more.
TEST_F(SnipDlgRunTest, EscapeOrTheCloseBoxAsksWhetherToStopAndYesStopsAtOnce) {
    enum class EAsk { Escape, CloseBox };
    enum class EWhen { FirstFileCleared, SecondFileUnderWay };
    struct SCase {
        const char* pszName;
        EAsk eAsk;
        EWhen eWhen;
        QMessageBox::StandardButton eAnswer;  // NoButton: Escape in the box
    };
    const std::vector<std::string> kSources = {"s1.wav", "s2.wav", "s3.wav"};
    const SCase kCases[] = {
        {"Escape, Yes, in the middle of a file", EAsk::Escape, EWhen::SecondFileUnderWay, QMessageBox::Yes},
        {"the close box, Yes, between two files", EAsk::CloseBox, EWhen::FirstFileCleared, QMessageBox::Yes},
        {"Escape, No", EAsk::Escape, EWhen::SecondFileUnderWay, QMessageBox::No},
        {"the close box, answered by Escape", EAsk::CloseBox, EWhen::SecondFileUnderWay, QMessageBox::NoButton},
    };
    const Bytes old = {'o', 'l', 'd'};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir wavs;
        CWatchedDlg& dlg = Open(PlainCut());
        dlg.PumpAtEveryPause();
        for (const std::string& strName : kSources) {
            WriteBytes(wavs / strName, MakeWav(1, kRate, 16, RampBytes(kSourceBytes)));
            dlg.m_lbSource->addItem(QString::fromStdString(wavs / strName));
        }
        WriteBytes(wavs / "cut_s2.wav", old);
        Item<QAbstractButton>(IDC_REPLACE)->setChecked(true);  // replace without asking
        Prefix().setText(QStringLiteral("cut_"));

        auto ask = [&] {
            if (c.eAsk == EAsk::Escape)
                QTest::keyClick(dlg.m_lbSource, Qt::Key_Escape);
            else
                QCoreApplication::postEvent(dlg.windowHandle(), new QCloseEvent);
        };
        bool bAsked = false;
        dlg.m_onProgress = [&](CWatchedDlg& d) {
            // The bar cleared after the first file's bytes, or part filled in the second.
            const bool bNow = c.eWhen == EWhen::FirstFileCleared
                                  ? d.m_nDone == 1 && d.m_nBytesTotal == 0 && d.m_nBytesDone > 0
                                  : d.m_nDone == 2 && d.m_nBytesDone > 0 && d.m_nBytesDone < d.m_nBytesTotal;
            if (bNow && !bAsked) {
                bAsked = true;
                ask();
            }
        };
        m_seam.m_boxes.clear();
        m_seam.m_boxAnswers = {c.eAnswer};
        // While the question shows; the finishing message comes once the
        // run is over, and a real box then holds every key and close itself.
        m_seam.m_onMessageBox = [&](const SMessageBoxSeen& box) {
            if (box.strText != QString::fromUtf8("中止しますか？"))
                return;
            QTest::keyClick(dlg.m_lbSource, Qt::Key_Escape);
            QCoreApplication::postEvent(dlg.windowHandle(), new QCloseEvent);
            QCoreApplication::processEvents();
        };
        PressStart();
        QCoreApplication::processEvents();

        ASSERT_TRUE(bAsked);
        ASSERT_FALSE(m_pDlg.isNull());
        EXPECT_TRUE(dlg.isVisible());
        const bool bStopped = c.eAnswer == QMessageBox::Yes;
        ASSERT_EQ(m_seam.m_boxes.size(), bStopped ? 1u : 2u) << "one question; a finishing message after a No";
        const SMessageBoxSeen& q = m_seam.m_boxes[0];
        EXPECT_EQ(q.pOwner, &dlg);
        EXPECT_EQ(q.strText, QString::fromUtf8("中止しますか？"));
        EXPECT_EQ(q.strCaption, "My Snipwright");
        EXPECT_EQ(q.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(q.eDefault, QMessageBox::Yes);
        if (!bStopped) {
            EXPECT_EQ(m_seam.m_boxes[1].strText, QString::fromUtf8("終了しました。"));
        }
        EXPECT_EQ(Label().text(), "");
        EXPECT_EQ(BarRuns(OnScreen(dlg.rect()), BarRect()), (ColourRuns{{kBarIdle, BarRect().width()}}));

        // cut_s2.wav is the old file after a Yes.
        std::vector<std::string> want = {"cut_s1.wav", "cut_s2.wav", "s1.wav", "s2.wav", "s3.wav"};
        if (!bStopped)
            want.insert(want.begin() + 2, "cut_s3.wav");
        EXPECT_EQ(wavs.List(), want) << "no temporary file left";
        EXPECT_EQ(ReadBytes(wavs / "cut_s2.wav") == old, bStopped) << "an older file stays as it was";
        delete m_pDlg.data();
    }
}
}  // namespace
