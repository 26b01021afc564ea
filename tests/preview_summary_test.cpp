// SPDX-License-Identifier: MIT
// The picture of a whole source: each column's lowest and highest value per
// lane, the refusals the cut makes, a cancel, and the files kept.

#include "engine/WaveClipper.h"
#include "platform/FileReader.h"
#include "preview/SummaryCache.h"
#include "preview/WaveSummary.h"
#include "support/ReadHook.h"
#include "support/SparseFile.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const std::atomic<bool> kGoOn{false};

// The value a test file holds at frame f, channel ch: a different range in
// every column of ten frames, and every channel its own sign and size.
int32_t Value(uint64_t f, int ch, int32_t nFullScale) {
    const auto nColumn = static_cast<int32_t>(f / 10), nInColumn = static_cast<int32_t>(f % 10);
    const int32_t v = (nColumn + 1) * (nInColumn - 4) * (nFullScale / 512) / (ch + 1);
    return ch % 2 ? -v : v;
}

// nFrames frames of nChannels channels of integer samples of wBits bits.
Bytes IntSamples(uint64_t nFrames, int nChannels, uint16_t wBits) {
    const int32_t nFullScale = static_cast<int32_t>(1u << (wBits - 1));
    Bytes b;
    for (uint64_t f = 0; f < nFrames; ++f) {
        for (int ch = 0; ch < nChannels; ++ch) {
            const int32_t v = Value(f, ch, nFullScale);
            const uint32_t u = wBits == 8 ? static_cast<uint32_t>(v + 128) : static_cast<uint32_t>(v);
            for (int i = 0; i < wBits / 8; ++i)
                b.push_back(static_cast<uint8_t>(u >> (8 * i)));
        }
    }
    return b;
}

struct SFormatCase {
    const char* pszWhat;
    int nChannels;
    uint16_t wBits;
};

TEST(WaveSummary, EachColumnHoldsTheLowestAndHighestValueOfItsFramesPerLane) {
    const SFormatCase cases[] = {
        {"8-bit mono", 1, 8},     {"16-bit stereo", 2, 16}, {"24-bit 6 channels", 6, 24},
        {"32-bit 8 channels", 8, 32}, {"16-bit 10 channels: one lane of their mix", 10, 16},
    };
    CTempDir dir;
    for (const SFormatCase& c : cases) {
        constexpr int kColumns = 40;  // 400 frames: ten a column
        const std::string strPath = dir / "src.wav";
        WriteBytes(strPath, MakeWav(static_cast<uint16_t>(c.nChannels), 1000, c.wBits, IntSamples(400, c.nChannels, c.wBits)));
        const SSummaryResult r = SummarizeWave(strPath, kColumns, kGoOn);
        ASSERT_EQ(r.eEnd, ESummaryEnd::Done) << c.pszWhat;
        const SWaveSummary& s = *r.summary;
        const bool bMixed = c.nChannels > kMaxLanes;
        ASSERT_EQ(s.lanes.nLanes, bMixed ? 1 : c.nChannels) << c.pszWhat;
        EXPECT_EQ(s.Frames(), 400u) << c.pszWhat;
        const double dFullScale = std::ldexp(1.0, c.wBits - 1);
        for (int nLane = 0; nLane < s.lanes.nLanes; ++nLane) {
            for (int nColumn = 0; nColumn < kColumns; ++nColumn) {
                double dMin = 2, dMax = -2;
                for (uint64_t f = 10 * nColumn; f < 10u * nColumn + 10; ++f) {
                    double v = 0;
                    for (int ch = bMixed ? 0 : nLane; ch < (bMixed ? c.nChannels : nLane + 1); ++ch)
                        v += Value(f, ch, static_cast<int32_t>(dFullScale)) / dFullScale;
                    v /= bMixed ? c.nChannels : 1;
                    dMin = std::min(dMin, v);
                    dMax = std::max(dMax, v);
                }
                EXPECT_NEAR(s.At(nLane, nColumn).fMin, dMin, 1e-6) << c.pszWhat << " lane " << nLane << " column " << nColumn;
                EXPECT_NEAR(s.At(nLane, nColumn).fMax, dMax, 1e-6) << c.pszWhat << " lane " << nLane << " column " << nColumn;
            }
        }
    }
}

TEST(WaveSummary, FewerFramesThanColumnsLeaveTheColumnsBetweenThemEmpty) {
    CTempDir dir;
    WriteBytes(dir / "src.wav", MakeWav(1, 1000, 8, {0, 255, 128}));
    const SSummaryResult r = SummarizeWave(dir / "src.wav", 10, kGoOn);
    ASSERT_EQ(r.eEnd, ESummaryEnd::Done);
    // Frames 0, 1 and 2 fall into columns 0, 3 and 6 (frame f: column f × 10 / 3, cut down).
    for (int nColumn = 0; nColumn < 10; ++nColumn) {
        const SPeak& peak = r.summary->At(0, nColumn);
        EXPECT_EQ(!peak.IsEmpty(), nColumn == 0 || nColumn == 3 || nColumn == 6) << nColumn;
    }
    EXPECT_EQ(r.summary->At(0, 0).fMin, -1.0f);
    EXPECT_EQ(r.summary->At(0, 6).fMax, 0.0f);
}

TEST(WaveSummary, ALargeFileReadInPartsGivesEveryColumnAndBlockItsOwnFrames) {
    // 40 MB of 8-bit mono: several readers at once where the machine has the
    // cores, their parts' edges inside blocks, which two of them share.
    constexpr uint64_t kFrames = 40u << 20;
    constexpr int kColumns = 1000;
    constexpr uint64_t kBlockFrames = 10000;
    Bytes data(kFrames, 128);
    for (int c = 0; c < kColumns; ++c) {
        const uint64_t nFirst = (static_cast<uint64_t>(c) * kFrames + kColumns - 1) / kColumns;
        data[nFirst] = static_cast<uint8_t>(c % 128);        // the column's lowest, at its first frame
        data[nFirst + 1] = static_cast<uint8_t>(129 + c % 127);  // and its highest
    }
    std::vector<std::pair<uint8_t, uint8_t>> blocks;  // each block's lowest and highest byte
    for (uint64_t f = 0; f < kFrames; f += kBlockFrames) {
        const auto range = std::minmax_element(data.begin() + f, data.begin() + std::min(kFrames, f + kBlockFrames));
        blocks.emplace_back(*range.first, *range.second);
    }
    CTempDir dir;
    WriteBytes(dir / "src.wav", MakeWav(1, 44100, 8, data));
    data = Bytes();
    const SSummaryResult r = SummarizeWave(dir / "src.wav", kColumns, kGoOn, kBlockFrames);
    ASSERT_EQ(r.eEnd, ESummaryEnd::Done);
    for (int c = 0; c < kColumns; ++c) {
        ASSERT_EQ(r.summary->At(0, c).fMin, (c % 128 - 128) / 128.0f) << c;
        ASSERT_EQ(r.summary->At(0, c).fMax, (1 + c % 127) / 128.0f) << c;
    }
    ASSERT_EQ(r.summary->Blocks(), blocks.size());
    for (size_t b = 0; b < blocks.size(); ++b) {
        ASSERT_EQ(r.summary->BlockAt(b)->fMin, (blocks[b].first - 128) / 128.0f) << b;
        ASSERT_EQ(r.summary->BlockAt(b)->fMax, (blocks[b].second - 128) / 128.0f) << b;
    }
}

TEST(WaveSummary, ADamagedFileIsRefusedWithTheMessageTheCutGives) {
    CTempDir dir;
    const Bytes data = RampBytes(200);
    const struct {
        const char* pszWhat;
        Bytes file;
    } cases[] = {
        {"0 bytes", {}},
        {"not a RIFF form", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"no fmt chunk", CRiffBuilder().Chunk("data", data).Build()},
        {"data before fmt", CRiffBuilder().Chunk("data", data).Chunk("fmt ", FmtBody(1, 1, 1000, 16)).Build()},
        {"fmt of 4 GB", CRiffBuilder().Chunk("fmt ", FmtBody(1, 1, 1000, 16), 0xFFFFFFFF).Chunk("data", data).Build()},
        {"no channels", MakeWavWithFmt(FmtBody(1, 0, 1000, 16))},
        {"12-bit samples", MakeWavWithFmt(FmtBody(1, 1, 1000, 12))},
    };
    for (const auto& c : cases) {
        WriteBytes(dir / "src.wav", c.file);
        CWaveClipper clipper;
        clipper.SetTimes({0, 1000, 0, 0, 0, 0});
        ASSERT_EQ(clipper.Cut(dir / "src.wav", dir / "out.wav"), 1) << c.pszWhat;
        const SSummaryResult r = SummarizeWave(dir / "src.wav", 100, kGoOn);
        EXPECT_EQ(r.eEnd, ESummaryEnd::Failed) << c.pszWhat;
        EXPECT_EQ(ClipErrorText(r.eError), clipper.GetErrorText()) << c.pszWhat;
        EXPECT_FALSE(r.summary) << c.pszWhat;
    }
    const SSummaryResult missing = SummarizeWave(dir / "missing.wav", 100, kGoOn);
    EXPECT_EQ(missing.eError, EClipError::Open);
    EXPECT_EQ(missing.nSystemError, ENOENT);
}

TEST(WaveSummary, ACancelEndsTheWorkWithinABlock) {
    CTempDir dir;
    const struct {
        const char* pszWhat;
        std::function<void(const std::string&)> write;
        int nCancelAtRead;  // the read call that brings the cancel
    } cases[] = {
        // The header's read and the first block's go by; the cancel comes with the second block.
        {"in the sample data",
         [](const std::string& s) { WriteBytes(s, MakeWav(2, 44100, 16, RampBytes(16 * CFileReader::kBufferSize))); },
         2},
        // The whole walk reads the buffer full kEmptyChunkBytes / kBufferSize times.
        {"in the walk over the header's chunks", WriteEmptyChunksSource, 3},
    };
    for (const auto& c : cases) {
        c.write(dir / "src.wav");
        std::atomic<bool> bCancel{false};
        std::atomic<int> nReads{0};
        SSummaryResult r;
        {
            CReadHook hook([&] {
                if (++nReads == c.nCancelAtRead)
                    bCancel = true;
            });
            r = SummarizeWave(dir / "src.wav", 100, bCancel);
        }
        EXPECT_EQ(r.eEnd, ESummaryEnd::Cancelled) << c.pszWhat;
        EXPECT_FALSE(r.summary) << c.pszWhat;
        EXPECT_LE(nReads.load(), c.nCancelAtRead + 1) << c.pszWhat;
    }
}

TEST(WaveSummary, ASourceCutShortWhileItIsReadGivesTheCutsMessage) {
    CTempDir dir;
    const std::string src = dir / "src.wav";
    WriteBytes(src, MakeWav(1, 44100, 16, RampBytes(16 * CFileReader::kBufferSize)));
    int nReads = 0;
    SSummaryResult r;
    {
        // After the header's read and the first block's, half the file goes.
        CReadHook hook([&] {
            if (++nReads == 3) {
                EXPECT_EQ(::truncate(src.c_str(), 8 * CFileReader::kBufferSize), 0);
            }
        });
        r = SummarizeWave(src, 100, kGoOn);
    }
    EXPECT_EQ(r.eEnd, ESummaryEnd::Failed);
    EXPECT_EQ(r.eError, EClipError::SourceChanged);
}

TEST(SummaryCache, AnUnchangedFileIsReadOnceAndAChangedOneAgain) {
    CTempDir dir;
    const std::string a = dir / "a.wav", b = dir / "b.wav", c = dir / "c.wav";
    for (const std::string& s : {a, b, c})
        WriteBytes(s, MakeWav(1, 1000, 8, RampBytes(100)));
    CSummaryCache cache(2);
    auto Summary = [&](const std::string& s) { return cache.Get(s, 10, kGoOn).summary; };
    const auto first = Summary(a);
    EXPECT_EQ(Summary(a), first);
    EXPECT_EQ(cache.Reads(), 1);
    Summary(b);
    EXPECT_EQ(Summary(a), first);
    EXPECT_EQ(cache.Reads(), 2);
    Summary(c);  // two files are kept: b, the least recently used, goes
    Summary(b);
    EXPECT_EQ(cache.Reads(), 4);
    // Another size: the file is read again.
    WriteBytes(c, MakeWav(1, 1000, 8, RampBytes(50)));
    EXPECT_EQ(Summary(c)->Frames(), 50u);
    EXPECT_EQ(cache.Reads(), 5);
    // The same size, another modification time: read again too.
    WriteBytes(c, MakeWav(1, 1000, 8, Bytes(50, 0)));
    const struct timespec times[2] = {{0, UTIME_NOW}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, c.c_str(), times, 0), 0);
    EXPECT_EQ(Summary(c)->At(0, 0).fMin, -1.0f);
    EXPECT_EQ(cache.Reads(), 6);
}

}  // namespace
