// SPDX-License-Identifier: MIT
// Cutting whole files: the bytes of the new file, its messages, its progress,
// and what is left on disk when a cut fails.

#include "engine/ProgressTarget.h"
#include "engine/WaveClipper.h"
#include "platform/FileCalls.h"
#include "platform/FileReader.h"
#include "res/Strings.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Times: from, length, head blank, fade-in, fade-out, tail blank.
int CutFile(CWaveClipper& clip, const SCutTimes& t, const std::string& strSrc, const std::string& strDst) {
    EXPECT_EQ(clip.SetTimes(t), 0);
    return clip.Cut(strSrc, strDst);
}

class CutTest : public ::testing::Test {
protected:
    std::string Src(const Bytes& wav, const std::string& strName = "src.wav") {
        WriteBytes(dir / strName, wav);
        return dir / strName;
    }
    CTempDir dir;
    CWaveClipper clip;
};

TEST_F(CutTest, HalfOfATenSecondStereoFileIsCopiedUnchanged) {
    const Bytes data = RampBytes(1764000);
    const std::string src = Src(MakeWav(2, 44100, 16, data));
    ASSERT_EQ(CutFile(clip, {0, 5000, 0, 0, 0, 0}, src, dir / "out.wav"), 0);
    const Bytes out = ReadBytes(dir / "out.wav");
    ASSERT_EQ(out.size(), 46u + 882000u);
    EXPECT_EQ(GetLe32(out, 4), 882038u);
    EXPECT_EQ(GetLe32(out, 42), 882000u);
    EXPECT_EQ(Bytes(out.begin() + 20, out.begin() + 36), FmtBody(1, 2, 44100, 16));
    EXPECT_EQ(GetLe16(out, 36), 0);  // cbSize of a 16-byte source
    EXPECT_TRUE(std::equal(out.begin() + 46, out.end(), data.begin()));
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"out.wav", "src.wav"}));
}

TEST_F(CutTest, ASourceWhoseNameEndsInASpaceIsCut) {
    const Bytes data = RampBytes(16000);
    const std::string src = Src(MakeWav(1, 8000, 16, data), "trail.wav ");
    ASSERT_EQ(CutFile(clip, {0, 1000, 0, 0, 0, 0}, src, dir / "out.wav"), 0);
    EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / "out.wav")), data);
}

TEST_F(CutTest, AStartPastTheDataGivesAnEmptyFile) {
    const std::string src = Src(MakeWav(1, 8000, 8, RampBytes(8000)));
    ASSERT_EQ(CutFile(clip, {2000, 1000, 0, 0, 0, 0}, src, dir / "out.wav"), 0);
    const Bytes out = ReadBytes(dir / "out.wav");
    EXPECT_EQ(out.size(), 46u);
    EXPECT_TRUE(SamplesOfNewFile(out).empty());
}

TEST_F(CutTest, AWindowPastTheDataStopsAtItsEndAndLeavesOtherChunksOut) {
    // 8-bit mono 1000 B/s: 1 byte per ms. Data 0..999, then a LIST chunk.
    const Bytes data = RampBytes(1000);
    const Bytes list(64, 'L');
    const std::string src = Src(CRiffBuilder()
                                    .Chunk("fmt ", FmtBody(1, 1, 1000, 8))
                                    .Chunk("data", data)
                                    .Chunk("LIST", list)
                                    .Build());
    // From 900 for 300: head blank 10, then middle up to the data's end; the
    // fade-out (from 1150) never comes.
    ASSERT_EQ(CutFile(clip, {900, 300, 10, 0, 50, 0}, src, dir / "out.wav"), 0);
    const Bytes got = SamplesOfNewFile(ReadBytes(dir / "out.wav"));
    Bytes want(data.begin() + 900, data.end());
    std::fill(want.begin(), want.begin() + 10, 128);
    EXPECT_EQ(got, want);
}

TEST_F(CutTest, AnOddNumberOfBytesIsPadded) {
    const std::string src = Src(MakeWav(1, 11025, 8, RampBytes(22050)));
    ASSERT_EQ(CutFile(clip, {0, 1000, 0, 0, 0, 0}, src, dir / "out.wav"), 0);
    const Bytes out = ReadBytes(dir / "out.wav");
    EXPECT_EQ(GetLe32(out, 42), 11025u);
    EXPECT_EQ(GetLe32(out, 4), 11064u);
    ASSERT_EQ(out.size(), 46u + 11025u + 1u);
    EXPECT_EQ(out.back(), 0);
}

TEST_F(CutTest, TheFormatRecordTravelsWithTheFile) {
    struct {
        Bytes fmt;
        Bytes expected;  // the new file's "fmt " body
    } const cases[] = {
        {FmtBody(1, 2, 8000, 16), [] { Bytes b = FmtBody(1, 2, 8000, 16); PutLe16(b, 0); return b; }()},
        {FmtBody(1, 2, 8000, 16, 0), FmtBody(1, 2, 8000, 16, 0)},
        // Extensible formats keep their whole record, or readers refuse them.
        {ExtensibleFmtBody(1, 2, 8000, 16), ExtensibleFmtBody(1, 2, 8000, 16)},
        // An odd, longer record is padded.
        {FmtBody(1, 2, 8000, 16, 1, {0x55}), FmtBody(1, 2, 8000, 16, 1, {0x55})},
    };
    for (const auto& c : cases) {
        const std::string src = Src(CRiffBuilder().Chunk("fmt ", c.fmt).Chunk("data", RampBytes(3200)).Build());
        ASSERT_EQ(CutFile(clip, {0, 100, 0, 0, 0, 0}, src, dir / "out.wav"), 0);
        const Bytes out = ReadBytes(dir / "out.wav");
        const auto n = static_cast<uint32_t>(c.expected.size());
        EXPECT_EQ(Bytes(out.begin() + 20, out.begin() + 20 + n), c.expected) << "fmt of " << c.fmt.size();
        EXPECT_EQ(GetLe32(out, 16), n);
        EXPECT_EQ(SamplesOfNewFile(out), RampBytes(3200));
    }
}

// Each failure has its own words in the string table; no failure and a stop
// have none. Which words each one has, the tests of its failure say.
TEST(ClipErrorText, EachFailureHasItsOwnWords) {
    EXPECT_EQ(ClipErrorText(EClipError::None), "");
    EXPECT_EQ(ClipErrorText(EClipError::Stopped), "");
    std::set<std::string> said;
    for (int i = static_cast<int>(EClipError::None) + 1; i < static_cast<int>(EClipError::Stopped); ++i) {
        const std::string strText = ClipErrorText(static_cast<EClipError>(i));
        EXPECT_FALSE(strText.empty()) << i;
        EXPECT_TRUE(said.insert(strText).second) << i << " says what another says: " << strText;
    }
}

TEST_F(CutTest, FailuresNameTheirCause) {
    const Bytes pcm = FmtBody(1, 1, 8000, 16);
    Bytes fmtShortOfFile = CRiffBuilder().Raw({'f', 'm', 't', ' '}).Build();
    PutLe32(fmtShortOfFile, 1000);
    struct {
        const char* pszWhat;
        Bytes file;
        EClipError eError;
    } const cases[] = {
        {"not RIFF", Bytes(64, 'x'), EClipError::NotWave},
        {"RIFF of another form", CRiffBuilder("AVI ").Chunk("fmt ", pcm).Build(), EClipError::NotWave},
        {"no fmt", CRiffBuilder().Chunk("data", RampBytes(10)).Build(), EClipError::NoFmt},
        {"fmt longer than the file", fmtShortOfFile, EClipError::ReadFmt},
        {"no data", CRiffBuilder().Chunk("fmt ", pcm).Build(), EClipError::NoData},
        {"data before fmt", CRiffBuilder().Chunk("data", RampBytes(10)).Chunk("fmt ", pcm).Build(),
         EClipError::NoData},
        {"A-law", MakeWavWithFmt(FmtBody(6, 1, 8000, 8)), EClipError::Unsupported},
        {"ADPCM", MakeWavWithFmt(FmtBody(2, 1, 8000, 4)), EClipError::Unsupported},
        {"12-bit", MakeWavWithFmt(FmtBody(1, 1, 8000, 12)), EClipError::Unsupported},
        {"16-bit float", MakeWavWithFmt(FmtBody(3, 1, 8000, 16)), EClipError::Unsupported},
        {"block align 0", MakeWavWithFmt(FmtBody(1, 0, 8000, 16)), EClipError::Unsupported},
        {"extensible A-law", MakeWavWithFmt(ExtensibleFmtBody(6, 1, 8000, 8)), EClipError::Unsupported},
    };
    for (const auto& c : cases) {
        CWaveClipper fresh;
        const std::string src = Src(c.file);
        EXPECT_EQ(CutFile(fresh, {0, 100, 0, 0, 0, 0}, src, dir / "out.wav"), 1) << c.pszWhat;
        EXPECT_EQ(fresh.GetError(), c.eError) << c.pszWhat;
        EXPECT_EQ(fresh.GetSystemError(), 0) << c.pszWhat << ": the file's fault, not the system's";
        EXPECT_FALSE(FileExists(dir / "out.wav")) << c.pszWhat;
    }
    EXPECT_EQ(CutFile(clip, {0, 100, 0, 0, 0, 0}, dir / "missing.wav", dir / "out.wav"), 1);
    EXPECT_EQ(clip.GetError(), EClipError::Open);
    EXPECT_EQ(clip.GetSystemError(), ENOENT);
    EXPECT_EQ(CutFile(clip, {0, 100, 0, 0, 0, 0}, dir.Path(), dir / "out.wav"), 1);
    EXPECT_EQ(clip.GetError(), EClipError::Open);  // a folder is no source
    EXPECT_EQ(clip.GetSystemError(), EISDIR);
    // Each failure brings its own reason, or none.
    EXPECT_EQ(CutFile(clip, {0, 100, 0, 0, 0, 0}, Src(Bytes(64, 'x')), dir / "out.wav"), 1);
    EXPECT_EQ(clip.GetSystemError(), 0);
}

TEST_F(CutTest, DestinationsThatCannotBeCreated) {
    const std::string src = Src(MakeWav(1, 8000, 8, RampBytes(100)));
    ASSERT_EQ(::mkdir((dir / "folder.wav").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("nowhere.wav", (dir / "dangling.wav").c_str()), 0);
    ASSERT_EQ(::symlink("folder.wav", (dir / "to-folder.wav").c_str()), 0);
    const std::vector<std::string> before = dir.List();
    const std::pair<const char*, int> kCases[] = {
        {"no/such/folder.wav", ENOENT}, {"folder.wav", EISDIR},   {"pipe.wav", 0},
        {"dangling.wav", ENOENT},       {"to-folder.wav", EISDIR},
    };
    for (const auto& [pszDest, nSystemError] : kCases) {
        SCOPED_TRACE(pszDest);
        CWaveClipper fresh;
        EXPECT_EQ(CutFile(fresh, {0, 10, 0, 0, 0, 0}, src, dir / pszDest), 1);
        EXPECT_EQ(fresh.GetError(), EClipError::Create);
        EXPECT_EQ(fresh.GetSystemError(), nSystemError);
    }
    EXPECT_EQ(dir.List(), before);
}

// A path of exactly nBytes under dir, through folders made for it.
std::string DeepPath(const CTempDir& dir, size_t nBytes) {
    std::string strPath = dir.Path();
    while (strPath.size() + 1 + 200 + 1 + 20 < nBytes) {
        strPath += "/" + std::string(200, 'd');
        ::mkdir(strPath.c_str(), 0755);
    }
    strPath += "/";
    return strPath + std::string(nBytes - strPath.size() - 4, 'n') + ".wav";
}

TEST_F(CutTest, PathsHoldUpToTheSystemsLimit) {
    const std::string kMsg = LoadResString(IDS_CLIP_PATH_TOO_LONG);
    const std::string src = Src(MakeWav(1, 8000, 8, RampBytes(100)));
    const std::string strLongest = DeepPath(dir, 4095);
    ASSERT_EQ(strLongest.size(), 4095u);
    EXPECT_EQ(CutFile(clip, {0, 10, 0, 0, 0, 0}, src, strLongest), 0) << clip.GetErrorText();
    EXPECT_EQ(SamplesOfNewFile(ReadBytes(strLongest)).size(), 80u);
    EXPECT_EQ(CutFile(clip, {0, 10, 0, 0, 0, 0}, strLongest, dir / "from-longest.wav"), 0) << clip.GetErrorText();

    // A name as long as a file name may be: the temporary name is shortened to fit.
    const std::string strLongName = dir / (std::string(251, 'x') + ".wav");
    EXPECT_EQ(CutFile(clip, {0, 10, 0, 0, 0, 0}, src, strLongName), 0) << clip.GetErrorText();
    EXPECT_TRUE(FileExists(strLongName));

    const std::string strTooLong = strLongest + "x";
    EXPECT_EQ(CutFile(clip, {0, 10, 0, 0, 0, 0}, src, strTooLong), 1);
    EXPECT_EQ(clip.GetErrorText(), kMsg);
    // The source is read first: its own fault comes before the destination's.
    CWaveClipper fresh;
    EXPECT_EQ(CutFile(fresh, {0, 10, 0, 0, 0, 0}, dir / "missing.wav", strTooLong), 1);
    EXPECT_EQ(fresh.GetError(), EClipError::Open);
    CWaveClipper longSource;
    EXPECT_EQ(CutFile(longSource, {0, 10, 0, 0, 0, 0}, strTooLong, dir / "out.wav"), 1);
    EXPECT_EQ(longSource.GetErrorText(), kMsg);
    EXPECT_FALSE(FileExists(dir / "out.wav"));
}

TEST_F(CutTest, BlankPathsFailWithoutAMessage) {
    const std::string src = Src(MakeWav(1, 8000, 8, RampBytes(100)));
    EXPECT_EQ(CutFile(clip, {0, 10, 0, 0, 0, 0}, src, " \t "), 1);
    EXPECT_EQ(clip.GetErrorText(), "");
    EXPECT_EQ(CutFile(clip, {0, 10, 0, 0, 0, 0}, "  ", dir / "out.wav"), 1);
    EXPECT_EQ(clip.GetErrorText(), "");
    // Trailing blanks are not part of a source's path that names no file,
    // nor of the new file's.
    EXPECT_EQ(CutFile(clip, {0, 10, 0, 0, 0, 0}, src + "  ", dir / "out.wav \n"), 0);
    EXPECT_TRUE(FileExists(dir / "out.wav"));
}

// Shaping that crosses block boundaries: 3-byte samples in 1023-byte blocks.
TEST_F(CutTest, TwentyFourBitFadesSpanBlocksInWholeSamples) {
    // 24-bit mono at 1000 Hz: 3 bytes per ms. Fade-in of 1 s = 3000 bytes.
    Bytes data;
    for (int i = 0; i < 2000; ++i) {
        const int32_t s = (i % 2 ? -1 : 1) * (8388607 - i);
        for (int b = 0; b < 3; ++b)
            data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(s) >> (8 * b)));
    }
    const std::string src = Src(MakeWav(1, 1000, 24, data));
    ASSERT_EQ(CutFile(clip, {0, 2000, 0, 1000, 0, 0}, src, dir / "out.wav"), 0);
    const Bytes got = SamplesOfNewFile(ReadBytes(dir / "out.wav"));
    ASSERT_EQ(got.size(), data.size());
    for (int i = 0; i < 1000; ++i) {
        const int32_t s = (i % 2 ? -1 : 1) * (8388607 - i);
        const auto want = static_cast<int32_t>(static_cast<double>(3 * i) / 3000.0 * s);
        const int32_t v = static_cast<int32_t>((got[3 * i] | got[3 * i + 1] << 8 | got[3 * i + 2] << 16) << 8) >> 8;
        ASSERT_EQ(v, want) << "sample " << i;
    }
    EXPECT_TRUE(std::equal(got.begin() + 3000, got.end(), data.begin() + 3000));
}

uint64_t MsToBytesAt(uint32_t nAvg, uint16_t nAlign, uint32_t nMs) {
    WAVEFORMATEX fmt;
    fmt.nAvgBytesPerSec = nAvg;
    fmt.nBlockAlign = nAlign;
    return MsToBytes(fmt, nMs);
}

// Records every progress call.
struct CRecordingTarget : CProgressTarget {
    struct SCall {
        int64_t nDone, nTotal;
        bool operator==(const SCall& o) const { return nDone == o.nDone && nTotal == o.nTotal; }
    };
    void UpdateProgress() override { calls.push_back({m_nBytesDone, m_nBytesTotal}); }
    std::vector<SCall> calls;
};

std::vector<CRecordingTarget::SCall> Calls(std::initializer_list<std::pair<int, CRecordingTarget::SCall>> runs) {
    std::vector<CRecordingTarget::SCall> calls;
    for (const auto& [nTimes, call] : runs)
        calls.insert(calls.end(), static_cast<size_t>(nTimes), call);
    return calls;
}

TEST_F(CutTest, ProgressCountsTheSegmentOncePerSecondOfBytesAndEndsCleared) {
    // 8-bit mono at 2048 B/s: a second is two blocks. Each pair is how many
    // calls in a row carry the values {done, total}.
    struct SCase {
        const char* pszName;
        size_t nSourceSec;
        uint32_t dwFrom, dwLength;
        std::vector<CRecordingTarget::SCall> calls;
    };
    const SCase kCases[] = {
        {"from the start", 10, 0, 5000,
         Calls({{1, {2048, 10240}}, {1, {4096, 10240}}, {1, {6144, 10240}}, {1, {8192, 10240}},
                {2, {10240, 10240}}, {1, {10240, 0}}})},
        // The ten seconds before the segment are passed at 0; then it rises
        // to the total and no further.
        {"from 10 s of 20 s", 20, 10000, 5000,
         Calls({{10, {0, 10240}}, {1, {2048, 10240}}, {1, {4096, 10240}}, {1, {6144, 10240}},
                {1, {8192, 10240}}, {2, {10240, 10240}}, {1, {10240, 0}}})},
        // Only two seconds are left after the start: they are the total.
        {"from 10 s of 12 s", 12, 10000, 5000,
         Calls({{10, {0, 4096}}, {1, {2048, 4096}}, {2, {4096, 4096}}, {1, {4096, 0}}})},
        {"from beyond the data", 10, 12000, 5000, Calls({{12, {0, 0}}})},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const std::string src = Src(MakeWav(1, 2048, 8, RampBytes(2048 * c.nSourceSec)));
        CRecordingTarget target;
        CWaveClipper withTarget(&target);
        ASSERT_EQ(CutFile(withTarget, {c.dwFrom, c.dwLength, 0, 0, 0, 0}, src, dir / "out.wav"), 0);
        EXPECT_EQ(target.calls, c.calls);
    }

    CRecordingTarget target;
    CWaveClipper withTarget(&target);
    // A failed cut clears the bar too.
    EXPECT_EQ(withTarget.Cut(dir / "missing.wav", dir / "out.wav"), 1);
    EXPECT_EQ(target.calls, Calls({{1, {0, 0}}}));

    // The total is the window, or the data when that is shorter.
    target.calls.clear();
    const std::string src = Src(MakeWav(1, 2048, 8, RampBytes(20480)));
    ASSERT_EQ(CutFile(withTarget, {0, 60000, 0, 0, 0, 0}, src, dir / "out.wav"), 0);
    EXPECT_EQ(target.calls.front(), (CRecordingTarget::SCall{2048, 20480}));
}

// A disk that fails: what the user sees, and that nothing is lost.
int g_nCallsLeft = 0;
ssize_t FailingRead(int fd, void* p, size_t n) {
    if (g_nCallsLeft-- <= 0) {
        errno = EIO;
        return -1;
    }
    return ::read(fd, p, n);
}
ssize_t FailingWrite(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}
int FailingFsync(int) {
    errno = EIO;
    return -1;
}

TEST_F(CutTest, AFailedCutLeavesNoFileAndTheOldOneIntact) {
    // Big enough that the reader must go back to the disk during the data.
    const std::string src = Src(MakeWav(2, 44100, 16, RampBytes(4 * CFileReader::kBufferSize)));
    const Bytes old = {'o', 'l', 'd'};
    WriteBytes(dir / "out.wav", old);
    SFileCalls calls = FileCalls();
    struct {
        const char* pszWhat;
        SFileCalls calls;
        EClipError eError;
        int nSystemError;
    } const cases[] = {
        {"read", [&] { SFileCalls c = calls; c.read = FailingRead; return c; }(), EClipError::Read, EIO},
        {"write", [&] { SFileCalls c = calls; c.write = FailingWrite; return c; }(), EClipError::Write, ENOSPC},
        {"fsync", [&] { SFileCalls c = calls; c.fsync = FailingFsync; return c; }(), EClipError::Write, EIO},
    };
    for (const auto& c : cases) {
        g_nCallsLeft = 1;
        CScopedFileCalls failing(c.calls);
        CWaveClipper fresh;
        EXPECT_EQ(CutFile(fresh, {0, 60000, 0, 0, 0, 0}, src, dir / "out.wav"), 1) << c.pszWhat;
        EXPECT_EQ(fresh.GetError(), c.eError) << c.pszWhat;
        EXPECT_EQ(fresh.GetSystemError(), c.nSystemError) << c.pszWhat;
        EXPECT_EQ(ReadBytes(dir / "out.wav"), old) << c.pszWhat;
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"out.wav", "src.wav"})) << c.pszWhat;
    }
}

// The untouched middle may go from file to file inside the kernel; whether it
// does, stops part-way or cannot, the file and the progress are the same.
size_t g_nCopyLeft = 0;
ssize_t CopyRefused(int, off_t*, int, off_t*, size_t) {
    errno = EXDEV;
    return -1;
}
ssize_t CopyStopsShort(int fdIn, off_t* pIn, int fdOut, off_t* pOut, size_t n) {
    if (g_nCopyLeft == 0) {
        errno = EIO;
        return -1;
    }
    const size_t k = std::min(n, g_nCopyLeft);
    g_nCopyLeft -= k;
    return ::copy_file_range(fdIn, pIn, fdOut, pOut, k, 0);
}

TEST_F(CutTest, TheMiddleIsTheSameHoweverItIsCopied) {
    // 3 s of 16-bit stereo; a middle of 1.8 s, long enough to be copied whole.
    // In the common header, the middle goes through memory; in one of 46
    // bytes, as the new file's, through the kernel.
    const Bytes wav = MakeWav(2, 44100, 16, RampBytes(3 * 176400));
    std::string src = Src(wav);
    auto CutWith = [&](SFileCalls calls, std::vector<CRecordingTarget::SCall>& progress) {
        CScopedFileCalls scoped(calls);
        CRecordingTarget target;
        CWaveClipper withTarget(&target);
        EXPECT_EQ(CutFile(withTarget, {100, 2500, 100, 200, 300, 100}, src, dir / "out.wav"), 0);
        progress = target.calls;
        return ReadBytes(dir / "out.wav");
    };
    SFileCalls refused = FileCalls();
    refused.copyRange = CopyRefused;
    std::vector<CRecordingTarget::SCall> wantProgress;
    const Bytes want = CutWith(refused, wantProgress);
    ASSERT_EQ(SamplesOfNewFile(want).size(), MsToBytesAt(176400, 4, 2500));

    SFileCalls stopsShort = FileCalls();
    stopsShort.copyRange = CopyStopsShort;
    for (const Bytes& source : {wav, WithFmtOf18Bytes(wav)}) {
        src = Src(source);
        for (const SFileCalls& calls : {FileCalls(), stopsShort}) {
            g_nCopyLeft = 100001;  // stops inside a block
            std::vector<CRecordingTarget::SCall> progress;
            EXPECT_EQ(CutWith(calls, progress), want);
            EXPECT_EQ(progress, wantProgress);
        }
    }
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"out.wav", "src.wav"}));
}

std::string LongSilentSource(const CTempDir& dir, uint64_t nDataBytes, uint32_t nFmtBytes = 16) {
    return WriteSilentSource(dir / "long.wav", nDataBytes, nFmtBytes);
}

// Kernel copies and progress calls, in the order they came.
struct SCopyOrCall {
    bool bCopy;
    int64_t n;  // bytes copied, or the done count of the call
};
std::vector<SCopyOrCall> g_copiesAndCalls;

ssize_t LoggedCopy(int fdIn, off_t* pIn, int fdOut, off_t* pOut, size_t n) {
    const ssize_t k = ::copy_file_range(fdIn, pIn, fdOut, pOut, n, 0);
    g_copiesAndCalls.push_back({true, k});
    return k;
}

struct CLoggingTarget : CProgressTarget {
    void UpdateProgress() override { g_copiesAndCalls.push_back({false, m_nBytesDone}); }
};

std::vector<int64_t> DoneCountsOfCalls() {
    std::vector<int64_t> counts;
    for (const SCopyOrCall& e : g_copiesAndCalls)
        if (!e.bCopy)
            counts.push_back(e.n);
    return counts;
}

TEST_F(CutTest, TheBarRisesAsALongMiddleIsCopied) {
    // Ten minutes, cut from the start for nine with a fade-in and a fade-out
    // of a second each: a middle of seven minutes copied as it is.
    constexpr uint64_t kAvg = 176400;
    const SCutTimes times{0, 540000, 0, 1000, 1000, 0};
    SFileCalls logged = FileCalls();
    logged.copyRange = LoggedCopy;
    CScopedFileCalls scoped(logged);
    CLoggingTarget target;
    CWaveClipper withTarget(&target);
    auto CutLogged = [&](uint32_t nFmtBytes) {
        const std::string src = LongSilentSource(dir, 600 * kAvg, nFmtBytes);
        g_copiesAndCalls.clear();
        EXPECT_EQ(CutFile(withTarget, times, src, dir / "out.wav"), 0);
        EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / "out.wav")).size(), 540 * kAvg);
    };

    // In the kernel: between the first copy and the last, the calls come
    // after the bytes they count, their done count rising with the bytes
    // copied, and a piece may span several of them.
    CutLogged(18);
    const auto first = std::find_if(g_copiesAndCalls.begin(), g_copiesAndCalls.end(),
                                    [](const SCopyOrCall& e) { return e.bCopy; });
    const auto last = std::find_if(g_copiesAndCalls.rbegin(), g_copiesAndCalls.rend(),
                                   [](const SCopyOrCall& e) { return e.bCopy; }).base();
    ASSERT_NE(first, g_copiesAndCalls.end());
    int64_t nCopied = 0, nLastDone = -1, nLongestCopy = 0;
    int nCalls = 0;
    for (auto it = first; it != last; ++it) {
        if (it->bCopy) {
            ASSERT_GT(it->n, 0);
            nLongestCopy = std::max(nLongestCopy, it->n);
            nCopied += it->n;
            continue;
        }
        ++nCalls;
        EXPECT_GT(it->n, nLastDone);
        EXPECT_LE(it->n - nCopied, static_cast<int64_t>(2 * kAvg)) << "the bytes before the middle at most";
        nLastDone = it->n;
    }
    EXPECT_GE(nCalls, 7 * 60 - 2);
    EXPECT_GT(nLongestCopy, static_cast<int64_t>(kAvg)) << "pieces longer than a second of audio";
    const std::vector<int64_t> inKernel = DoneCountsOfCalls();

    // The calls themselves, their number, order and counts, are those of a
    // cut whose middle goes through memory, and of one that copies block by
    // block.
    CutLogged(16);
    EXPECT_TRUE(std::none_of(g_copiesAndCalls.begin(), g_copiesAndCalls.end(),
                             [](const SCopyOrCall& e) { return e.bCopy; }));
    EXPECT_EQ(DoneCountsOfCalls(), inKernel) << "through memory";
    SFileCalls refused = logged;
    refused.copyRange = CopyRefused;
    CScopedFileCalls refusedInUse(refused);
    CutLogged(18);
    EXPECT_EQ(DoneCountsOfCalls(), inKernel) << "block by block";
}

// A host that asks to stop at its nth question.
struct CStoppingTarget : CProgressTarget {
    int nAsksLeft = 0;
    int nCalls = 0;
    void UpdateProgress() override { ++nCalls; }
    bool ShouldStop() override { return nAsksLeft-- <= 0; }
};

TEST_F(CutTest, AStopMidCutLeavesNoFileAndTheOldOneIntact) {
    const Bytes old = {'o', 'l', 'd'};
    // Times: the whole minute copied as it is, in the kernel or through
    // memory, asked after each piece; a fade-in over all of it, shaped block
    // by block, asked after each progress call.
    const struct {
        const char* pszName;
        uint32_t nFmtBytes;
        SCutTimes times;
        int nAsks;  // before the one that stops
    } kCases[] = {
        {"in the kernel's copy", 18, {0, 60000, 0, 0, 0, 0}, 0},
        {"in the copy through memory", 16, {0, 60000, 0, 0, 0, 0}, 0},
        {"in the shaped blocks", 16, {0, 60000, 0, 60000, 0, 0}, 3},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const std::string src = LongSilentSource(dir, 60 * 176400, c.nFmtBytes);
        WriteBytes(dir / "out.wav", old);
        CStoppingTarget target;
        target.nAsksLeft = c.nAsks;
        CWaveClipper withTarget(&target);
        EXPECT_EQ(CutFile(withTarget, c.times, src, dir / "out.wav"), 1);
        EXPECT_EQ(withTarget.GetError(), EClipError::Stopped);
        EXPECT_EQ(withTarget.GetErrorText(), "");
        EXPECT_LT(target.nCalls, 10) << "stopped at once";
        EXPECT_EQ(target.m_nBytesTotal, 0) << "the bar is cleared";
        EXPECT_EQ(ReadBytes(dir / "out.wav"), old);
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"long.wav", "out.wav"}));
    }
}

mode_t ModeOf(const std::string& strPath) {
    struct stat st {};
    EXPECT_EQ(::stat(strPath.c_str(), &st), 0) << strPath;
    return st.st_mode & 07777;
}

TEST_F(CutTest, ANewFileHasTheModeOfAPlainCreateAndAReplacedOneKeepsItsOwn) {
    const std::string src = Src(MakeWav(1, 8000, 8, RampBytes(100)));
    WriteBytes(dir / "private.wav", Bytes{'o', 'l', 'd'});
    ASSERT_EQ(::chmod((dir / "private.wav").c_str(), 0600), 0);
    WriteBytes(dir / "shared.wav", Bytes{'o', 'l', 'd'});
    ASSERT_EQ(::chmod((dir / "shared.wav").c_str(), 0664), 0);
    WriteBytes(dir / "write-only.wav", Bytes{'o', 'l', 'd'});
    ASSERT_EQ(::chmod((dir / "write-only.wav").c_str(), 0200), 0);
    const struct {
        const char* pszName;
        mode_t expected;
    } kCases[] = {
        {"new.wav", 0640},  // 0666 less the umask
        {"private.wav", 0600},
        {"shared.wav", 0664},
        {"write-only.wav", 0200},
    };
    const mode_t oldMask = ::umask(027);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CutFile(clip, {0, 10, 0, 0, 0, 0}, src, dir / c.pszName), 0) << clip.GetErrorText();
        EXPECT_EQ(ModeOf(dir / c.pszName), c.expected);
        ASSERT_EQ(::chmod((dir / c.pszName).c_str(), 0600), 0);
        EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / c.pszName)).size(), 80u);
    }
    ::umask(oldMask);
}

TEST_F(CutTest, AReplacedFileKeepsItsOwnerWhereTheProcessMay) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const std::string src = Src(MakeWav(1, 8000, 8, RampBytes(100)));
    WriteBytes(dir / "theirs.wav", Bytes{'o', 'l', 'd'});
    ASSERT_EQ(::chown((dir / "theirs.wav").c_str(), 4321, 8765), 0);
    ASSERT_EQ(CutFile(clip, {0, 10, 0, 0, 0, 0}, src, dir / "theirs.wav"), 0) << clip.GetErrorText();
    struct stat st {};
    ASSERT_EQ(::stat((dir / "theirs.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / "theirs.wav")).size(), 80u);
}

TEST_F(CutTest, ALinkAtTheDestinationIsFollowedAndAHardLinkKeepsTheOldFile) {
    const std::string src = Src(MakeWav(1, 8000, 8, RampBytes(100)));
    const Bytes kOld{'o', 'l', 'd'};
    CTempDir elsewhere;
    WriteBytes(elsewhere / "target.wav", kOld);
    ASSERT_EQ(::chmod((elsewhere / "target.wav").c_str(), 0640), 0);
    ASSERT_EQ(::symlink((elsewhere / "target.wav").c_str(), (dir / "link.wav").c_str()), 0);
    ASSERT_EQ(::symlink("link.wav", (dir / "link-to-link.wav").c_str()), 0);
    WriteBytes(dir / "one.wav", kOld);
    ASSERT_EQ(::link((dir / "one.wav").c_str(), (dir / "other-name.wav").c_str()), 0);

    ASSERT_EQ(CutFile(clip, {0, 10, 0, 0, 0, 0}, src, dir / "link-to-link.wav"), 0) << clip.GetErrorText();
    char szLink[256] = {};
    ASSERT_GT(::readlink((dir / "link-to-link.wav").c_str(), szLink, sizeof szLink - 1), 0);
    EXPECT_STREQ(szLink, "link.wav");
    EXPECT_EQ(SamplesOfNewFile(ReadBytes(elsewhere / "target.wav")).size(), 80u);
    EXPECT_EQ(ModeOf(elsewhere / "target.wav"), 0640u);
    EXPECT_EQ(elsewhere.List(), std::vector<std::string>{"target.wav"});  // no temporary file left

    ASSERT_EQ(CutFile(clip, {0, 10, 0, 0, 0, 0}, src, dir / "one.wav"), 0) << clip.GetErrorText();
    EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / "one.wav")).size(), 80u);
    EXPECT_EQ(ReadBytes(dir / "other-name.wav"), kOld);
}

// Sources past 2 GiB, as sparse files: only the bytes written are real.
// The header, then nData bytes of sample data that take no room on the disk
// (a sparse file): zero but for the marker nAt bytes in.
void WriteSparseSource(const std::string& strPath, const Bytes& head, uint64_t nData, const Bytes& marker,
                       uint64_t nAt) {
    WriteBytes(strPath, head);
    int fd = ::open(strPath.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::pwrite(fd, marker.data(), marker.size(), static_cast<off_t>(head.size() + nAt)),
              static_cast<ssize_t>(marker.size()));
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(head.size() + nData)), 0);
    ::close(fd);
}

TEST_F(CutTest, DataBeyondTwoGigabytesIsReached) {
    const uint64_t nData = 0xC0000000ull;  // 3 GiB of 8-bit mono at 1 MB/s
    const Bytes header = CRiffBuilder().Chunk("fmt ", FmtBody(1, 1, 1000000, 8)).Build();
    Bytes head = header;
    head.insert(head.end(), {'d', 'a', 't', 'a'});
    PutLe32(head, static_cast<uint32_t>(nData));
    PutLe32(head, static_cast<uint32_t>(head.size() - 8 + nData), 4);
    const std::string src = dir / "big.wav";
    const Bytes marker = RampBytes(4000);
    const uint64_t nAt = 2200000000ull;  // 2200 s in, past 2^31
    ASSERT_NO_FATAL_FAILURE(WriteSparseSource(src, head, nData, marker, nAt));
    ASSERT_EQ(CutFile(clip, {2200000, 4, 0, 0, 0, 0}, src, dir / "out.wav"), 0);
    EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / "out.wav")), marker);
}

// Recordings whose writer could not go back to fill in the sizes: a RIFF size
// of 0 or 0xFFFFFFFF and a data size of 0xFFFFFFFF run to the end of the
// file, past 4 GiB too. Any other size is taken at its word.
TEST_F(CutTest, StreamedSizesRunToTheEndOfTheFilePastFourGigabytes) {
    const uint64_t nInFile = 4500000000ull;  // 4500 s of 8-bit mono at 1 MB/s
    const uint64_t nAt = 4400000000ull;      // 4400 s in, past 2^32
    const Bytes marker = RampBytes(4000);
    const struct {
        uint32_t nRiffSize;
        uint32_t nDataSize;
        bool bReached;
    } kCases[] = {
        {0, 0xFFFFFFFF, true},
        {0xFFFFFFFF, 0xFFFFFFFF, true},
        {0xFFFFFFFF, 0xFFFFFFFE, false},  // an ordinary size: the data ends before 4 GiB
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nRiffSize) + "/" + std::to_string(c.nDataSize));
        Bytes head = CRiffBuilder().Chunk("fmt ", FmtBody(1, 1, 1000000, 8)).Build(c.nRiffSize);
        head.insert(head.end(), {'d', 'a', 't', 'a'});
        PutLe32(head, c.nDataSize);
        const std::string src = dir / "streamed.wav";
        ASSERT_NO_FATAL_FAILURE(WriteSparseSource(src, head, nInFile, marker, nAt));

        CWaveClipper fresh;
        ASSERT_EQ(CutFile(fresh, {4400000, 4, 0, 0, 0, 0}, src, dir / "out.wav"), 0) << fresh.GetErrorText();
        EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / "out.wav")), c.bReached ? marker : Bytes{});
        EXPECT_EQ(fresh.GetSegmentExtent().nAudioBytes, c.bReached ? nInFile : c.nDataSize);
    }
}

}  // namespace
