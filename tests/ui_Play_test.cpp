// SPDX-License-Identifier: MIT
// The preview's play, heard without speakers: a sound server of the test's
// own plays into a null sink whose monitor is recorded, and what was
// recorded is held against the file the cut writes, sample for sample. And
// the play control where there is no sound server.
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <dlfcn.h>
#include <sys/stat.h>
#include <vector>

#include "QtPrint.h"
#include "engine/WaveClipper.h"
#include "support/WavFixture.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/sound/SoundOutput.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/PulseServer.h"
#include "ui/testing/UiApp.h"
#include "ui/widgets/SpinButtonCtrl.h"

namespace {

// 16-bit stereo at 44100 Hz, the sink's own format: nothing is converted on
// the way. From 0.2 s, 1 s long, with every zone.
const CutParamBlock kTimes{0, 0, 200, 0, 1, 0, 0, 100, 0, 200, 0, 200, 0, 100, 0};
const SCutTimes kCut{200, 1000, 100, 200, 200, 100};

// Noise that no two places share, so that the recording lines up in one place only.
Bytes Noise(size_t nFrames) {
    std::mt19937 gen(35);
    std::uniform_int_distribution<int> dist(-20000, 20000);
    Bytes data;
    for (size_t i = 0; i < 2 * nFrames; ++i)
        PutLe16(data, static_cast<uint32_t>(dist(gen)));
    return data;
}

// The first frame of 16-bit stereo that is not silence, in bytes; the size when none.
size_t FirstSound(const Bytes& b, size_t nFrom = 0) {
    for (size_t i = nFrom; i + 4 <= b.size(); i += 4) {
        if (b[i] || b[i + 1] || b[i + 2] || b[i + 3])
            return i;
    }
    return b.size();
}

// What the recorder has written so far; nothing before it has begun.
Bytes Recorded(const std::string& strFile) {
    struct stat st {};
    return ::stat(strFile.c_str(), &st) == 0 ? ReadBytes(strFile) : Bytes();
}

class PlayTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    CPreviewDlg& OpenPreview(const std::string& strSource, const CutParamBlock& times = kTimes) {
        Open(times);
        m_pDlg->AddSourceFiles({QString::fromStdString(strSource)});
        m_pDlg->m_lbSource->setCurrentRow(0);
        m_pDlg->activateWindow();
        m_pDlg->m_lbSource->setFocus();
        QTest::keyClick(m_pDlg->m_lbSource, Qt::Key_Space);
        CPreviewDlg* pPreview = m_pDlg->m_pPreviewDlg;
        EXPECT_TRUE(pPreview);
        if (pPreview->IsBusy()) {
            QSignalSpy shown(pPreview, &CPreviewDlg::SummaryShown);
            EXPECT_TRUE(shown.wait(10000));
        }
        return *pPreview;
    }
    QPushButton* PlayButton(CPreviewDlg& preview) { return GetDlgItemAs<QPushButton>(&preview, IDC_PREVIEW_PLAY); }
    // The play button is there and on; else its tool tip says why not.
    ::testing::AssertionResult CanPlay(CPreviewDlg& preview) {
        const QPushButton* pPlay = PlayButton(preview);
        if (!pPlay)
            return ::testing::AssertionFailure() << "no play button";
        if (!pPlay->isEnabled())
            return ::testing::AssertionFailure() << pPlay->toolTip().toStdString();
        return ::testing::AssertionSuccess();
    }
    void WaitForTheEnd(CPreviewDlg& preview) {
        QSignalSpy changed(&preview, &CPreviewDlg::PlayChanged);
        while (preview.IsPlaying())
            ASSERT_TRUE(changed.wait(10000));
    }

    // The test's own sound server, the output of this process from now on;
    // why not where it cannot start.
    std::string StartServer() {
        m_pServer = std::make_unique<CPulseServer>();
        if (!m_pServer->IsRunning())
            return m_pServer->WhyNot();
        m_pServer->UseInThisProcess();
        UiApp();
        return std::string();
    }
    // Qt keeps the sound server it reached first, and its devices, gone or
    // not, as long as the process lives: a test that needs a server of its
    // own (or none) where the sound output has been loaded already runs
    // again in a process of its own, as ctest runs every test. True when it
    // has run so.
    static bool RanAlone() {
        void* pLoaded = ::dlopen("libQt6Multimedia.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!pLoaded || std::getenv("SNIP_PLAY_ALONE"))
            return false;
        ::dlclose(pLoaded);
        const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
        UiApp();
        QProcess alone;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SNIP_PLAY_ALONE", "1");
        alone.setProcessEnvironment(env);
        alone.setProcessChannelMode(QProcess::MergedChannels);
        alone.start(QCoreApplication::applicationFilePath(),
                    {QString("--gtest_filter=%1.%2").arg(pTest->test_suite_name(), pTest->name())});
        EXPECT_TRUE(alone.waitForFinished(60000));
        const std::string strOut = alone.readAll().toStdString();
        EXPECT_EQ(alone.exitCode(), 0) << strOut;
        return true;
    }
    // Records the server's monitor into the test's folder, from before a
    // play starts: its silence flows at once. The recording's path.
    std::string RecordMonitor() {
        const std::string strRecorded = m_dir / "heard.raw";
        EXPECT_TRUE(m_pServer->StartRecording(strRecorded));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Recorded(strRecorded).size() < 4410 && std::chrono::steady_clock::now() < deadline)
            QTest::qWait(10);
        return strRecorded;
    }
    // A source of noise, 16-bit stereo at 44100 Hz.
    std::string NoiseSource(size_t nFrames) {
        const std::string src = m_dir / "noise.wav";
        WriteBytes(src, MakeWav(2, 44100, 16, Noise(nFrames)));
        return src;
    }

    CTempDir m_dir;
    std::unique_ptr<CPulseServer> m_pServer;
};

TEST_F(PlayTest, ThePlayHeardIsTheNewFileSampleForSample) {
    if (RanAlone())
        return;
    if (const std::string strWhy = StartServer(); !strWhy.empty())
        GTEST_SKIP() << strWhy;
    const std::string src = NoiseSource(66150);  // 1.5 s
    CWaveClipper clipper;
    ASSERT_EQ(clipper.SetTimes(kCut), 0);
    ASSERT_EQ(clipper.Cut(src, m_dir / "new.wav"), 0);
    const Bytes written = SamplesOfNewFile(ReadBytes(m_dir / "new.wav"));
    ASSERT_EQ(written.size(), 176400u);

    CPreviewDlg& preview = OpenPreview(src);
    ASSERT_TRUE(CanPlay(preview));
    QPushButton* pPlay = PlayButton(preview);
    const std::string strRecorded = RecordMonitor();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QTest::mouseClick(pPlay, Qt::LeftButton);
    EXPECT_TRUE(preview.IsPlaying());
    EXPECT_EQ(pPlay->text(), "&stop");
    WaitForTheEnd(preview);
    EXPECT_EQ(pPlay->text(), "&play");
    // The end reached the monitor when the play ended; the recorder may still hold some of it.
    const size_t nFirst = FirstSound(written);
    Bytes heard = Recorded(strRecorded);
    while (heard.size() < FirstSound(heard) + written.size() - nFirst && std::chrono::steady_clock::now() < deadline) {
        QTest::qWait(10);
        heard = Recorded(strRecorded);
    }
    m_pServer->StopRecording();
    const size_t nHeard = FirstSound(heard);
    ASSERT_GE(heard.size(), nHeard + written.size() - nFirst) << "the recording ends before the play's end";
    // Lined up at the first sound: every sample after it as written, the
    // silence of the tail blank included.
    size_t nDiffer = 0, nFirstDiffer = 0;
    for (size_t i = nFirst; i < written.size(); ++i) {
        if (heard[nHeard + i - nFirst] != written[i] && nDiffer++ == 0)
            nFirstDiffer = i;
    }
    EXPECT_EQ(nDiffer, 0u) << "first difference at byte " << nFirstDiffer << " of the new file's samples";
    // The head blank and the fade's first silent frames were heard before it.
    EXPECT_GE(nHeard, nFirst);
}

// A sound server that dies under a play ends it, and the preview says why
// beside the button instead of ending as if the play had reached its end.
TEST_F(PlayTest, AServerThatDiesEndsThePlayAndThePreviewSaysSo) {
    if (RanAlone())
        return;
    if (const std::string strWhy = StartServer(); !strWhy.empty())
        GTEST_SKIP() << strWhy;
    const std::string src = NoiseSource(441000);  // 10 s
    CPreviewDlg& preview = OpenPreview(src);
    ASSERT_TRUE(CanPlay(preview));
    QSignalSpy shown(&preview, &CPreviewDlg::PlayShown);
    QTest::mouseClick(PlayButton(preview), Qt::LeftButton);
    ASSERT_TRUE(preview.IsPlaying());
    while (shown.count() < 3)
        ASSERT_TRUE(shown.wait(10000));
    m_pServer->Stop();
    WaitForTheEnd(preview);
    EXPECT_EQ(PlayButton(preview)->text(), "&play");
    const QLabel* pPlayed = GetDlgItemAs<QLabel>(&preview, IDC_PREVIEW_PLAYED);
    EXPECT_EQ(pPlayed->text().toStdString(), "the play stopped: the sound output failed");
    EXPECT_LE(pPlayed->fontMetrics().horizontalAdvance(pPlayed->text()), pPlayed->contentsRect().width());
}

TEST_F(PlayTest, AStepWhilePlayingPlaysTheNewCutAndAClickPlaysFromThere) {
    if (RanAlone())
        return;
    if (const std::string strWhy = StartServer(); !strWhy.empty())
        GTEST_SKIP() << strWhy;
    const std::string src = NoiseSource(88200);  // 2 s
    CPreviewDlg& preview = OpenPreview(src);
    ASSERT_TRUE(CanPlay(preview));
    // A click outside the segment plays nothing; inside, it plays.
    EXPECT_FALSE(preview.PlayFromHere(0));
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_TRUE(preview.PlayFromHere(44100 * 4 / 2));  // 0.5 s into the source
    EXPECT_TRUE(preview.IsPlaying());
    // A step goes on playing, the new cut; times the run refuses stop it.
    auto* pFrom = GetDlgItemAs<CSpinButtonCtrl>(m_pDlg.data(), IDC_FROM_MS);
    QTest::mouseClick(pFrom, Qt::LeftButton, {}, QPoint(pFrom->width() / 2, 2));
    EXPECT_TRUE(preview.IsPlaying());
    auto* pHead = GetDlgItemAs<CSpinButtonCtrl>(m_pDlg.data(), IDC_HEAD_BLANK_SEC);
    QTest::mouseClick(pHead, Qt::LeftButton, {}, QPoint(pHead->width() / 2, 2));  // 1.1 s of zones in 1 s
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_FALSE(PlayButton(preview)->isEnabled());
}

// A play ends by itself at the new file's end, also where its length in
// frames is no whole number of the output clock's microseconds.
TEST_F(PlayTest, APlayOfAnyLengthEndsByItself) {
    if (RanAlone())
        return;
    if (const std::string strWhy = StartServer(); !strWhy.empty())
        GTEST_SKIP() << strWhy;
    const std::string src = NoiseSource(88200);  // 2 s
    CPreviewDlg& preview = OpenPreview(src);
    ASSERT_TRUE(CanPlay(preview));
    for (const uint64_t nFrames : {uint64_t{22050}, uint64_t{22051}}) {  // 0.5 s, and a frame later
        SCOPED_TRACE(nFrames);
        ASSERT_TRUE(preview.PlayFromHere(nFrames * 4));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.IsPlaying(); }, 10000)) << "the play never ended";
        EXPECT_EQ(PlayButton(preview)->text(), "&play");
    }
}

// A play started while another plays, as a click or a step does, keeps the
// output it is given: the one it ends goes by itself, however the player's
// thread takes the two in turn.
TEST_F(PlayTest, APlayRestartedAgainAndAgainGoesOnAndStops) {
    if (RanAlone())
        return;
    if (const std::string strWhy = StartServer(); !strWhy.empty())
        GTEST_SKIP() << strWhy;
    const std::string src = NoiseSource(88200);  // 2 s
    CPreviewDlg& preview = OpenPreview(src);
    ASSERT_TRUE(CanPlay(preview));
    QSignalSpy shown(&preview, &CPreviewDlg::PlayShown);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(preview.PlayFromHere(44100 * 4 / 2 + 4 * static_cast<uint64_t>(i)));
        const int nShown = shown.count();
        while (shown.count() == nShown)
            ASSERT_TRUE(shown.wait(10000)) << "the restarted play shows no progress";
        ASSERT_TRUE(preview.IsPlaying());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.IsPlaying(); }, 10000)) << "the last play never ended";
}

// The cursor and the time played show what is heard: where they stand each
// time they move is held against what the sink's monitor has recorded of the
// play by then. The monitor hears the sink as it takes the sound, a little
// before the sink's own clock plays it, and the recorder writes it out a
// little later still; a cursor that follows the bytes read ahead or given
// to the output runs hundreds of milliseconds ahead of it, one held back
// behind the reading or throttled runs behind. The middle of the moves
// counts, so that a moment of a busy machine is no failure.
TEST_F(PlayTest, TheCursorShowsWhatIsHeard) {
    if (RanAlone())
        return;
    if (const std::string strWhy = StartServer(); !strWhy.empty())
        GTEST_SKIP() << strWhy;
    const std::string src = NoiseSource(44100 * 3);
    // 2 s from 0.2 s with no zones: the play's first frame is sound.
    CPreviewDlg& preview = OpenPreview(src, CutParamBlock{0, 0, 200, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(CanPlay(preview));
    const std::string strRecorded = RecordMonitor();
    struct SShown {
        uint64_t nOffset;    // shown, in bytes of the new file's samples
        uint64_t nRecorded;  // bytes the recorder had written then
    };
    std::vector<SShown> shown;
    QObject::connect(&preview, &CPreviewDlg::PlayShown, [&](uint64_t nOffset) {
        struct stat st {};
        shown.push_back({nOffset, ::stat(strRecorded.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0});
    });
    preview.TogglePlay();
    WaitForTheEnd(preview);
    m_pServer->StopRecording();
    const Bytes heard = Recorded(strRecorded);
    const uint64_t nStart = FirstSound(heard);
    ASSERT_LT(nStart, heard.size()) << "nothing of the play was recorded";
    // Milliseconds of the play the monitor had heard when the cursor moved.
    const auto HeardMs = [nStart](const SShown& s) {
        return s.nRecorded > nStart ? static_cast<double>(s.nRecorded - nStart) / (44100 * 4) * 1000 : 0.0;
    };
    const auto ShownMs = [](const SShown& s) { return static_cast<double>(s.nOffset) / (44100 * 4) * 1000; };
    // How far each place shown ran ahead of what was heard as it was shown,
    // and how far behind it was left by the time the cursor moved on.
    std::vector<double> ahead, behind;
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
        EXPECT_GE(shown[i + 1].nOffset, shown[i].nOffset) << "the cursor went back at move " << i + 1;
        if (shown[i].nRecorded > nStart) {
            ahead.push_back(ShownMs(shown[i]) - HeardMs(shown[i]));
            behind.push_back(HeardMs(shown[i + 1]) - ShownMs(shown[i]));
        }
    }
    ASSERT_GE(ahead.size(), 3u) << "the cursor hardly moved while the play was heard";
    const auto Middle = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    EXPECT_LT(Middle(ahead), 150) << "the cursor runs ahead of what is heard (ms)";
    EXPECT_LT(Middle(behind), 150) << "the cursor is left behind what is heard (ms)";
}

TEST_F(PlayTest, WithoutASoundServerThePlayButtonIsOffAndSaysWhy) {
    if (RanAlone())
        return;
    ::setenv("PULSE_SERVER", ("unix:" + m_dir / "no-server").c_str(), 1);
    UiApp();
    const std::string src = NoiseSource(44100);
    CPreviewDlg& preview = OpenPreview(src);
    QPushButton* pPlay = PlayButton(preview);
    ASSERT_TRUE(pPlay);
    EXPECT_FALSE(pPlay->isEnabled());
    EXPECT_EQ(pPlay->toolTip(), "nothing can be played: no sound server or no sound output was found");
    preview.TogglePlay();
    EXPECT_FALSE(preview.IsPlaying());
    // The rest of the preview is as it was.
    EXPECT_TRUE(preview.Overlay());
}

// The sound output is a module loaded when the first preview opens: one that
// cannot be loaded turns the button off, its tool tip naming the module.
TEST_F(PlayTest, WithoutTheSoundModuleThePlayButtonIsOffAndNamesIt) {
    const std::string strModule = m_dir / "snipwright-sound.so";
    LoadSoundModuleFrom(strModule);
    struct SAgain {
        ~SAgain() { LoadSoundModuleFrom({}); }
    } again;
    UiApp();
    CPreviewDlg& preview = OpenPreview(NoiseSource(44100));
    QPushButton* pPlay = PlayButton(preview);
    ASSERT_TRUE(pPlay);
    EXPECT_FALSE(pPlay->isEnabled());
    EXPECT_EQ(pPlay->toolTip(), QString::fromStdString("nothing can be played: the sound output cannot be loaded (" +
                                                       strModule + ": cannot open shared object file: No such "
                                                       "file or directory)"));
    preview.TogglePlay();
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_TRUE(preview.Overlay());
}

}  // namespace
