// SPDX-License-Identifier: MIT
// The preview in the window: opened from the list, following the selection
// and the times, its summary read off the window's thread and cancelled when
// it closes, and a damaged file's message in place of its picture.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "QtPrint.h"
#include "platform/FileReader.h"
#include "preview/ColumnScale.h"
#include "support/ReadHook.h"
#include "support/SoundFixture.h"
#include "support/SparseFile.h"
#include "support/WavFixture.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/kit/WindowPlacement.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/preview/PreviewWorker.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/UiApp.h"
#include "ui/widgets/SpinButtonCtrl.h"

namespace {

class PreviewTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override { UiApp(); }

    // Lists the files and selects the first.
    void List(const std::vector<std::string>& paths) {
        QStringList files;
        for (const std::string& s : paths)
            files.append(QString::fromStdString(s));
        m_pDlg->AddSourceFiles(files);
        m_pDlg->m_lbSource->setCurrentRow(0);
    }
    // The key on the selected entry; the preview's summary is in when it returns.
    CPreviewDlg& OpenPreview() {
        PressPreviewKey();
        EXPECT_TRUE(m_pDlg->m_pPreviewDlg);
        WaitForSummary();
        return *m_pDlg->m_pPreviewDlg;
    }
    void PressPreviewKey() {
        m_pDlg->activateWindow();
        m_pDlg->m_lbSource->setFocus();
        QTest::keyClick(m_pDlg->m_lbSource, Qt::Key_Space);
    }
    void WaitForSummary() {
        CPreviewDlg* pPreview = m_pDlg->m_pPreviewDlg;
        if (pPreview && pPreview->IsBusy()) {
            QSignalSpy shown(pPreview, &CPreviewDlg::SummaryShown);
            EXPECT_TRUE(shown.wait(10000));
        }
    }
    void WaitForEnds() {
        CPreviewDlg* pPreview = m_pDlg->m_pPreviewDlg;
        if (pPreview && pPreview->IsReadingEnds()) {
            QSignalSpy shown(pPreview, &CPreviewDlg::EndsShown);
            EXPECT_TRUE(shown.wait(10000));
        }
    }
    void ClosePreview() {
        if (m_pDlg->m_pPreviewDlg)
            m_pDlg->m_pPreviewDlg->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void StepUp(int nId) {
        auto* pSpin = Item<CSpinButtonCtrl>(nId);
        QTest::mouseClick(pSpin, Qt::LeftButton, {}, QPoint(pSpin->width() / 2, 2));
    }

    // Counts the summaries read; each is read as the program reads it.
    CTempDir m_wavs;  // the sources
    std::atomic<int> m_nSummaries{0};
    CSummarizerScope m_counting{[this](const std::string& strPath, int nColumns, const std::atomic<bool>& bCancel) {
        ++m_nSummaries;
        return SummarizeWave(strPath, nColumns, bCancel);
    }};
};

TEST_F(PreviewTest, AStepMovesTheOverlayAtOnceWithoutReadingTheSourceAgain) {
    Open(CutParamBlock{0, 1, 0, 0, 5, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0});  // from 1 s, 5 s long, 1 s fades
    const std::string src = m_wavs / "ten.wav";
    WriteBytes(src, MakeWav(1, 1000, 8, Bytes(10000, 200)));  // 10 s
    List({src});
    CPreviewDlg& preview = OpenPreview();
    ASSERT_TRUE(preview.Overlay());
    const int nColumns = preview.Overlay()->zones.back().nEndColumn * 10 / 6;  // the segment ends at 6 s of 10
    EXPECT_EQ(preview.Overlay()->zones.front().nBeginColumn, nColumns / 10);
    EXPECT_EQ(preview.NoteText(), QString());

    StepUp(IDC_FROM_SEC);  // from 2 s: the zones move by a tenth of the picture
    EXPECT_EQ(preview.Overlay()->plan.dwStart, 2000u);
    EXPECT_EQ(preview.Overlay()->zones.front().nBeginColumn, nColumns * 2 / 10);
    StepUp(IDC_FADE_IN_SEC);  // a fade-in of 2 s
    EXPECT_EQ(preview.Overlay()->zones[1].qwEnd - preview.Overlay()->zones[1].qwBegin, 2000u);
    // Back to the defaults: from 0, 1:30 long, which runs past the end of the audio.
    Click(IDC_INITIALIZE);
    EXPECT_EQ(preview.Overlay()->plan.dwStart, 0u);
    EXPECT_EQ(preview.NoteText().toStdString(),
              "the audio ends 0:10.000 into the segment; the new file is shorter than the length");
    EXPECT_EQ(m_nSummaries.load(), 1);
    EXPECT_FALSE(preview.IsBusy());
}

// A screen reader hears the busy bar by its name, and the picture described
// by the cut the times make, following each step.
TEST_F(PreviewTest, TheBusyBarIsNamedAndThePictureIsDescribedByTheCut) {
    Open(CutParamBlock{0, 2, 0, 0, 10, 0, 0, 500, 1, 0, 2, 0, 0, 0, 0});  // from 2 s, 10 s long
    const std::string src = m_wavs / "ten.wav";
    WriteBytes(src, MakeWav(1, 1000, 8, Bytes(10000, 200)));  // 10 s
    List({src});
    CPreviewDlg& preview = OpenPreview();
    const QProgressBar* pBusy = preview.findChild<QProgressBar*>();
    ASSERT_TRUE(pBusy);
    EXPECT_EQ(pBusy->accessibleName(), "reading the source");
    // The note below the picture says where the audio ends; the description says it too.
    ASSERT_FALSE(preview.NoteText().isEmpty());
    EXPECT_EQ(preview.PictureDescription(),
              "the segment from 0:02.000 to 0:12.000; head blank 0:00.500, fade-in 0:01.000, fade-out 0:02.000, "
              "tail blank 0:00.000; " + preview.NoteText());
    StepUp(IDC_FROM_SEC);
    EXPECT_EQ(preview.PictureDescription(),
              "the segment from 0:03.000 to 0:13.000; head blank 0:00.500, fade-in 0:01.000, fade-out 0:02.000, "
              "tail blank 0:00.000; " + preview.NoteText());
    Click(IDC_INITIALIZE);  // from 0, 1:30 long, 4 s fade-out, 1 s tail blank
    EXPECT_EQ(preview.PictureDescription(),
              "the segment from 0:00.000 to 1:30.000; head blank 0:00.000, fade-in 0:00.000, fade-out 0:04.000, "
              "tail blank 0:01.000; " + preview.NoteText());
}

TEST_F(PreviewTest, NoStepReadsTheSourceOnTheWindowsThread) {
    Open(CutParamBlock{0, 1, 0, 0, 5, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0});
    const std::string src = m_wavs / "ten.wav";
    WriteBytes(src, MakeWav(1, 1000, 8, RampBytes(10000)));
    List({src});
    const std::thread::id window = std::this_thread::get_id();
    std::atomic<int> nOnWindow{0}, nElsewhere{0};
    {
        CReadHook hook([&] { ++(std::this_thread::get_id() == window ? nOnWindow : nElsewhere); });
        CPreviewDlg& preview = OpenPreview();
        WaitForEnds();
        for (int nId : {IDC_FROM_SEC, IDC_LENGTH_SEC, IDC_FADE_IN_SEC, IDC_TAIL_BLANK_MS}) {
            const int nReadsBefore = nElsewhere;
            StepUp(nId);
            EXPECT_TRUE(preview.IsReadingEnds()) << nId;
            WaitForEnds();
            EXPECT_GT(nElsewhere.load(), nReadsBefore) << nId << ": the ends were read again";
        }
        ClosePreview();
    }
    EXPECT_EQ(nOnWindow.load(), 0);
}

TEST_F(PreviewTest, TheWindowLeavesAHeaderWalkAtOnceWhenTheSelectionMovesOrThePreviewCloses) {
    Open();
    const std::string walk = m_wavs / "walk.wav", small = m_wavs / "small.wav";
    WriteEmptyChunksSource(walk);
    WriteBytes(small, MakeWav(1, 1000, 8, RampBytes(1000)));
    List({walk, small});
    // The walk alone reads the buffer full this often.
    const int kWalkReads = static_cast<int>(kEmptyChunkBytes / CFileReader::kBufferSize);
    std::atomic<int> nReads{0};
    CReadHook hook([&] { ++nReads; });
    auto WaitUntilWalking = [&] {
        const int nFrom = nReads;
        while (nReads < nFrom + 2)
            std::this_thread::yield();
    };

    PressPreviewKey();
    ASSERT_TRUE(m_pDlg->m_pPreviewDlg);
    WaitUntilWalking();
    m_pDlg->m_lbSource->setCurrentRow(1);  // away to the small file
    EXPECT_LT(nReads.load(), kWalkReads);
    WaitForSummary();
    EXPECT_EQ(m_pDlg->m_pPreviewDlg->Source(), small);
    EXPECT_TRUE(m_pDlg->m_pPreviewDlg->Overlay());

    m_pDlg->m_lbSource->setCurrentRow(0);  // back, and the preview closed during the walk
    const int nAtStart = nReads;
    WaitUntilWalking();
    ClosePreview();
    EXPECT_FALSE(m_pDlg->m_pPreviewDlg);
    EXPECT_LT(nReads.load() - nAtStart, kWalkReads);
}

TEST_F(PreviewTest, TheListsMenuOnAnEntryOffersThePreviewByItsKeyAndRemove) {
    Open();
    const std::string a = m_wavs / "a.wav", b = m_wavs / "b.wav";
    for (const std::string& s : {a, b})
        WriteBytes(s, MakeWav(1, 1000, 8, Bytes(100, 128)));
    List({a, b});
    QListWidget& list = *m_pDlg->m_lbSource;
    const QPoint ptB = list.visualItemRect(list.item(1)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, ptB, list.viewport()->mapToGlobal(ptB));
    QCoreApplication::sendEvent(list.viewport(), &click);
    ASSERT_EQ(m_seam.m_menus.size(), 1u);
    const QList<QAction*> entries = m_seam.m_menus[0].pMenu->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("&preview"));
    EXPECT_EQ(entries[0]->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("re&move"));
    EXPECT_EQ(list.currentRow(), 1) << "the entry clicked is the one the menu is about";

    // Chosen from the menu: the preview of b; it follows the selection to a.
    m_seam.m_menuAnswers.push_back(entries[0]);
    QCoreApplication::sendEvent(list.viewport(), &click);
    ASSERT_TRUE(m_pDlg->m_pPreviewDlg);
    CPreviewDlg* pPreview = m_pDlg->m_pPreviewDlg;
    EXPECT_EQ(pPreview->Source(), b);
    list.setCurrentRow(0);
    EXPECT_EQ(pPreview->Source(), a);
    // The key again: the same window, one at a time.
    PressPreviewKey();
    EXPECT_EQ(m_pDlg->m_pPreviewDlg, pPreview);
    // Remove from the menu: the entry goes, and the preview shows nothing.
    m_seam.m_menuAnswers.push_back(entries[1]);
    const QPoint ptA = list.visualItemRect(list.item(0)).center();
    QContextMenuEvent clickA(QContextMenuEvent::Mouse, ptA, list.viewport()->mapToGlobal(ptA));
    QCoreApplication::sendEvent(list.viewport(), &clickA);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(pPreview->Source(), std::string());
    WaitForSummary();
}

TEST_F(PreviewTest, ClosingThePreviewCancelsTheSummaryUnderWay) {
    Open();
    const std::string src = m_wavs / "a.wav";
    WriteBytes(src, MakeWav(1, 1000, 8, Bytes(100, 128)));
    List({src});
    // A summary that goes on until it is cancelled.
    std::atomic<bool> bStarted{false}, bSawCancel{false};
    CSummarizerScope endless([&](const std::string&, int, const std::atomic<bool>& bCancel) {
        bStarted = true;
        while (!bCancel)
            std::this_thread::yield();
        bSawCancel = true;
        SSummaryResult cancelled;
        cancelled.eEnd = ESummaryEnd::Cancelled;
        return cancelled;
    });
    PressPreviewKey();
    ASSERT_TRUE(m_pDlg->m_pPreviewDlg);
    QPointer<CPreviewDlg> pPreview = m_pDlg->m_pPreviewDlg;
    while (!bStarted)
        std::this_thread::yield();
    EXPECT_TRUE(pPreview->IsBusy());
    EXPECT_TRUE(GetDlgItem(pPreview.data(), IDC_PREVIEW_BUSY)->findChild<QProgressBar*>()->isVisible());

    pPreview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bSawCancel);
    EXPECT_TRUE(pPreview.isNull());
    EXPECT_FALSE(m_pDlg->m_pPreviewDlg);
}

TEST_F(PreviewTest, ADamagedFileShowsTheEnginesMessageInsteadOfAPicture) {
    Open();
    const std::string src = m_wavs / "damaged.wav";
    WriteBytes(src, CRiffBuilder().Chunk("fmt ", FmtBody(1, 1, 1000, 16)).Build());  // no "data"
    List({src});
    CPreviewDlg& preview = OpenPreview();
    EXPECT_EQ(preview.NoteText(), QStringLiteral("Unable to locate 'data' chunk."));
    EXPECT_FALSE(preview.Overlay());
    EXPECT_FALSE(preview.IsBusy());
}

TEST_F(PreviewTest, ThePreviewReopensWhereItWasClosedWhileTheProgramRuns) {
    Open();
    const std::string src = m_wavs / "a.wav";
    WriteBytes(src, MakeWav(1, 1000, 8, Bytes(100, 128)));
    List({src});
    CPreviewDlg* pPreview = &OpenPreview();
    // This screen is narrower than the preview: each place is pulled in as
    // far as it goes, its left edge in view.
    const QRect rcWork = m_pDlg->screen()->availableGeometry();
    const QSize sizePreview = pPreview->frameGeometry().size();
    EXPECT_EQ(pPreview->pos(),
              FrameCornerInside(m_pDlg->frameGeometry().topRight() + QPoint(8, 0), sizePreview, rcWork))
        << "beside the main window";
    pPreview->move(123, 45);
    pPreview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pPreview = &OpenPreview();
    EXPECT_EQ(pPreview->pos(), FrameCornerInside(QPoint(123, 45), sizePreview, rcWork));
}

// FLAC and AIFF sources made by the sound library: listed through the open
// dialog, and previewed from the samples the library decodes.
TEST_F(PreviewTest, FlacAndAiffSourcesAreListedAndPreviewedFromTheirDecodedSamples) {
    Open(CutParamBlock{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // from 0, 1 s long
    const struct {
        std::string strPath;
        int nFormat;
    } cases[] = {
        {m_wavs / "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {m_wavs / "b.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
    };
    QStringList files;
    for (const auto& c : cases) {
        std::vector<int32_t> samples(16000);  // 2 s of mono at 8 kHz, a ramp of its own in each file
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int32_t>(i * static_cast<size_t>(c.nFormat >> 16) % 30000) * 65536 - (1 << 30);
        ASSERT_TRUE(WriteSoundFile(c.strPath, c.nFormat, 1, 8000, samples));
        files.append(QString::fromStdString(c.strPath));
    }
    m_seam.m_fileAnswers.push_back(files);
    Click(IDC_ADD_FILES);
    ASSERT_EQ(m_pDlg->m_lbSource->count(), 2);

    std::shared_ptr<const SWaveSummary> summary;
    CSummarizerScope keeping([&summary](const std::string& strPath, int nColumns, const std::atomic<bool>& bCancel) {
        SSummaryResult r = SummarizeWave(strPath, nColumns, bCancel);
        summary = r.summary;
        return r;
    });
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].strPath);
        EXPECT_EQ(m_pDlg->m_lbSource->item(i)->text().toStdString(), cases[i].strPath);
        m_pDlg->m_lbSource->setCurrentRow(i);
        if (i == 0)
            OpenPreview();
        WaitForSummary();
        WaitForEnds();
        CPreviewDlg* pPreview = m_pDlg->m_pPreviewDlg;
        ASSERT_TRUE(pPreview && summary);
        EXPECT_TRUE(pPreview->Overlay());
        EXPECT_EQ(pPreview->NoteText(), QString());
        int nChannels = 0;
        const std::vector<float> decoded = DecodeSoundFile(cases[i].strPath, nChannels);
        ASSERT_EQ(summary->Frames(), decoded.size());
        const CColumnScale scale(summary->Frames(), summary->nColumns);
        for (int nColumn = 0; nColumn < summary->nColumns; nColumn += 37) {
            const auto first = decoded.begin() + static_cast<std::ptrdiff_t>(scale.FirstFrame(nColumn));
            const auto end = decoded.begin() + static_cast<std::ptrdiff_t>(scale.FirstFrame(nColumn + 1));
            if (first == end)
                continue;
            EXPECT_NEAR(summary->At(0, nColumn).fMin, *std::min_element(first, end), 1e-6) << nColumn;
            EXPECT_NEAR(summary->At(0, nColumn).fMax, *std::max_element(first, end), 1e-6) << nColumn;
        }
    }
}

}  // namespace
