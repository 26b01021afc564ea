// SPDX-License-Identifier: MIT
// The preview's play: the time from the click on its play button to the
// first sample leaving the sound server, and the window's memory while it
// plays, for a 16-bit stereo source of 10 s and one of 1.5 GB (made in
// /dev/shm, sparse but for the noise where the segment starts, and removed
// after). The sound goes to a server of the benchmark's own with a null
// sink, whose monitor is recorded: the first sample that is not silence
// after the click is the play's first. The machine's load is printed with
// the figures. Nothing is asserted.
//
//   bench_play [RUNS]

#include "settings/CutParams.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/preview/PreviewDlg.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/PulseServer.h"
#include "ui/testing/UiApp.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kBytesPerSec = 44100 * 4;

void PutLe(std::vector<uint8_t>& out, uint32_t v, int nBytes) {
    for (int i = 0; i < nBytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 44-byte header of 16-bit stereo 44100 Hz with nData bytes of sample
// data, silent but for 2 s of noise at byte nNoiseAt.
bool WriteSource(const std::string& strPath, uint64_t nData, uint64_t nNoiseAt) {
    std::vector<uint8_t> head;
    head.insert(head.end(), {'R', 'I', 'F', 'F'});
    PutLe(head, static_cast<uint32_t>(std::min<uint64_t>(nData + 36, 0xFFFFFFFF)), 4);
    head.insert(head.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(head, 16, 4);
    PutLe(head, 1, 2);
    PutLe(head, 2, 2);
    PutLe(head, 44100, 4);
    PutLe(head, kBytesPerSec, 4);
    PutLe(head, 4, 2);
    PutLe(head, 16, 2);
    head.insert(head.end(), {'d', 'a', 't', 'a'});
    PutLe(head, static_cast<uint32_t>(nData), 4);
    std::vector<uint8_t> noise(2 * kBytesPerSec);
    std::mt19937 gen(35);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(gen() | 1);  // never a silent frame
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool bOk = ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                     ::ftruncate(fd, static_cast<off_t>(head.size() + nData)) == 0 &&
                     ::pwrite(fd, noise.data(), noise.size(), static_cast<off_t>(head.size() + nNoiseAt)) ==
                         static_cast<ssize_t>(noise.size());
    ::close(fd);
    return bOk;
}

uint64_t FileSize(const std::string& strPath) {
    struct stat st {};
    return ::stat(strPath.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// Where the first frame that is not silence lies at or after byte nFrom of the recording.
std::optional<uint64_t> FirstSound(const std::string& strPath, uint64_t nFrom) {
    std::ifstream in(strPath, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(nFrom / 4 * 4));
    std::vector<char> buf(1 << 16);
    uint64_t nPos = nFrom / 4 * 4;
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
        const auto n = static_cast<size_t>(in.gcount()) / 4 * 4;
        for (size_t i = 0; i < n; i += 4) {
            if (buf[i] || buf[i + 1] || buf[i + 2] || buf[i + 3])
                return nPos + i;
        }
        nPos += n;
        if (n < buf.size())
            break;
    }
    return std::nullopt;
}

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string strLine; std::getline(in, strLine);) {
        if (strLine.rfind("VmRSS:", 0) == 0)
            return std::atol(strLine.c_str() + 6);
    }
    return 0;
}

std::string Load() {
    std::ifstream in("/proc/loadavg");
    std::string str1, str5, str15;
    in >> str1 >> str5 >> str15;
    return str1 + " " + str5 + " " + str15;
}

void Pump(int nMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(nMs);
    while (Clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class CBench : public CMainWindowFixture {
public:
    // Plays strSource nRuns times from the segment's start: the milliseconds
    // from each click to the first sample heard, sorted.
    bool Run(CPulseServer& server, const std::string& strSource, const CutParamBlock& times, int nRuns,
             std::vector<double>& ms, long& nIdleKb, long& nPreviewKb, long& nPlayingKb) {
        Open(times);
        Pump(300);
        nIdleKb = ResidentKb();
        m_pDlg->AddSourceFiles({QString::fromStdString(strSource)});
        m_pDlg->m_lbSource->setCurrentRow(0);
        m_pDlg->m_lbSource->setFocus();
        QTest::keyClick(m_pDlg->m_lbSource, Qt::Key_Space);
        CPreviewDlg* pPreview = m_pDlg->m_pPreviewDlg;
        if (!pPreview)
            return false;
        if (pPreview->IsBusy()) {
            QSignalSpy shown(pPreview, &CPreviewDlg::SummaryShown);
            shown.wait(60000);
        }
        Pump(300);
        nPreviewKb = ResidentKb();
        auto* pPlay = GetDlgItemAs<QPushButton>(pPreview, IDC_PREVIEW_PLAY);
        if (!pPlay || !pPlay->isEnabled()) {
            std::fprintf(stderr, "bench_play: nothing can be played: %s\n",
                         pPlay ? pPlay->toolTip().toStdString().c_str() : "no button");
            return false;
        }
        const std::string strRecorded = m_dir + "/heard.raw";
        server.StartRecording(strRecorded);
        while (FileSize(strRecorded) < 4 * 4410)
            Pump(5);
        nPlayingKb = 0;
        for (int i = 0; i < nRuns; ++i) {
            Pump(200);  // the last play's sound has left the monitor
            const uint64_t nBefore = FileSize(strRecorded);
            const auto clicked = Clock::now();
            QTest::mouseClick(pPlay, Qt::LeftButton);
            std::optional<uint64_t> nFirst;
            uint64_t nLooked = nBefore;
            while (!nFirst && Clock::now() - clicked < std::chrono::seconds(5)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                nFirst = FirstSound(strRecorded, nLooked);
                nLooked = std::max(nLooked, FileSize(strRecorded));
            }
            const auto heard = Clock::now();
            if (!nFirst)
                return false;
            ms.push_back(std::chrono::duration<double, std::milli>(heard - clicked).count());
            Pump(1000);
            nPlayingKb = std::max(nPlayingKb, ResidentKb());
            QTest::mouseClick(pPlay, Qt::LeftButton);  // stop
        }
        server.StopRecording();
        std::sort(ms.begin(), ms.end());
        return true;
    }

    std::string m_dir;
};

}  // namespace

int main(int argc, char** argv) {
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CPulseServer server;
    if (!server.IsRunning()) {
        std::printf("bench_play: skipped: %s\n", server.WhyNot().c_str());
        return 0;
    }
    server.UseInThisProcess();
    UiApp();
    char szDir[] = "/dev/shm/snip-play-XXXXXX";
    if (!::mkdtemp(szDir)) {
        std::perror("bench_play: /dev/shm");
        return 1;
    }
    const std::string strDir = szDir;
    // From 10 s of each; no head blank nor fade-in, so that the first sample is heard at once.
    const struct {
        const char* pszWhat;
        uint64_t nData;
        CutParamBlock times;
    } sources[] = {
        {"10 s source", 10ull * kBytesPerSec, CutParamBlock{0, 5, 0, 0, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"1.5 GB source, from 2:20:00", 1500000000ull / 4 * 4, CutParamBlock{140, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    std::printf("load before: %s\n", Load().c_str());
    int nResult = 0;
    for (const auto& s : sources) {
        const uint64_t nFrom = (uint64_t{static_cast<uint32_t>(s.times.nFromMin)} * 60 + s.times.nFromSec) * kBytesPerSec;
        const std::string strSource = strDir + "/source.wav";
        if (!WriteSource(strSource, s.nData, nFrom)) {
            std::perror("bench_play: source");
            nResult = 1;
            break;
        }
        std::vector<double> ms;
        long nIdle = 0, nPreview = 0, nPlaying = 0;
        {
            CBench bench;
            bench.m_dir = strDir;
            if (!bench.Run(server, strSource, s.times, nRuns, ms, nIdle, nPreview, nPlaying)) {
                std::printf("%s: no play was heard\n", s.pszWhat);
                nResult = 1;
            }
        }
        ::unlink(strSource.c_str());
        if (ms.empty())
            continue;
        std::printf("%s: click to first sample heard: median %.1f ms, min %.1f, max %.1f (%zu plays)\n", s.pszWhat,
                    ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
        std::printf("%s: resident set: window %ld KiB, with the preview %ld KiB, playing %ld KiB (+%ld KiB over the window)\n",
                    s.pszWhat, nIdle, nPreview, nPlaying, nPlaying - nIdle);
    }
    std::printf("load after: %s\n", Load().c_str());
    ::unlink((strDir + "/heard.raw").c_str());
    ::rmdir(strDir.c_str());
    return nResult;
}
