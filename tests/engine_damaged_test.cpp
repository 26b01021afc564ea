// SPDX-License-Identifier: MIT
// Damaged sources as users' folders hold them: truncated files, sizes that lie,
// format records that make no sense. Each either fails with the message the
// user sees and leaves nothing behind, or is cut as far as its bytes go.

#include "engine/WaveClipper.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

// 16-bit mono at 1000 Hz: 2000 bytes a second, 2 bytes a frame.
Bytes Pcm16() { return FmtBody(1, 1, 1000, 16); }

Bytes WithAlignAndRate(uint16_t nAlign, uint32_t nAvgBytesPerSec) {
    Bytes fmt = Pcm16();
    PutLe32(fmt, nAvgBytesPerSec, 8);
    fmt[12] = static_cast<uint8_t>(nAlign);
    fmt[13] = static_cast<uint8_t>(nAlign >> 8);
    return fmt;
}

Bytes WithChannels(uint16_t nChannels) {
    Bytes fmt = Pcm16();
    fmt[2] = static_cast<uint8_t>(nChannels);
    fmt[3] = static_cast<uint8_t>(nChannels >> 8);
    return fmt;
}

Bytes Prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); }

struct SDamaged {
    const char* pszWhat;
    std::optional<Bytes> file;   // none: a folder stands in its place
    EClipError eError;           // None: the cut succeeds
    Bytes samples;               // what a successful cut holds
};

std::vector<SDamaged> DamagedSources() {
    const Bytes data = RampBytes(200);
    const Bytes odd = RampBytes(201);
    auto Wav = [](const Bytes& fmt, const Bytes& samples) {
        return CRiffBuilder().Chunk("fmt ", fmt).Chunk("data", samples);
    };
    const Bytes fmtOnly = CRiffBuilder().Chunk("fmt ", Pcm16()).Build();
    const Bytes upToData = CRiffBuilder().Chunk("fmt ", Pcm16()).Raw({'d', 'a', 't'}).Build();
    return {
        {"0 bytes", Bytes{}, EClipError::NotWave, {}},
        {"a folder", std::nullopt, EClipError::Open, {}},
        {"ends inside the RIFF header", Bytes{'R', 'I', 'F', 'F', 0x40, 0, 0, 0, 'W', 'A'},
         EClipError::NotWave, {}},
        {"ends inside the fmt header", Prefix(fmtOnly, 12 + 6), EClipError::NoFmt, {}},
        {"ends inside the data header", upToData, EClipError::NoData, {}},
        // Streamed or unfinished recordings: the sizes never filled in.
        {"RIFF size 0", Wav(Pcm16(), data).Build(0), EClipError::None, data},
        {"RIFF size 0xFFFFFFFF", Wav(Pcm16(), data).Build(0xFFFFFFFF), EClipError::None, data},
        {"RIFF size 0, data size 0xFFFFFFFF",
         CRiffBuilder().Chunk("fmt ", Pcm16()).Chunk("data", data, 0xFFFFFFFF).Build(0), EClipError::None, data},
        {"data size 0xFFFFFFFF runs to the end of the file, whatever follows",
         CRiffBuilder().Chunk("fmt ", Pcm16()).Chunk("data", data, 0xFFFFFFFF).Chunk("LIST", Bytes(12, 'l')).Build(),
         EClipError::None, [&] {
             Bytes all = data;
             for (uint8_t b : Bytes{'L', 'I', 'S', 'T', 12, 0, 0, 0})
                 all.push_back(b);
             all.insert(all.end(), 12, 'l');
             return all;
         }()},
        {"RIFF size ends before data", Wav(Pcm16(), data).Build(static_cast<uint32_t>(fmtOnly.size() - 8)),
         EClipError::NoData, {}},
        {"RIFF size beyond the file", Wav(Pcm16(), data).Build(0x7FFFFFFF), EClipError::None, data},
        {"fmt of 0 bytes", Wav({}, data).Build(), EClipError::Unsupported, {}},
        {"fmt of 14 bytes", Wav(Prefix(Pcm16(), 14), data).Build(), EClipError::Unsupported, {}},
        {"fmt of 4 GB", CRiffBuilder().Chunk("fmt ", Pcm16(), 0xFFFFFFFF).Chunk("data", data).Build(),
         EClipError::ReadFmt, {}},
        {"fmt of the longest record", Wav(FmtBody(1, 1, 1000, 16, 65535, Bytes(65535, 0)), data).Build(),
         EClipError::None, data},
        {"fmt longer than any record", Wav(FmtBody(1, 1, 1000, 16, 65535, Bytes(65536, 0)), data).Build(),
         EClipError::ReadFmt, {}},
        {"a chunk before fmt points past the end",
         CRiffBuilder().Chunk("JUNK", Bytes(8, 'j'), 100000).Chunk("fmt ", Pcm16()).Chunk("data", data).Build(),
         EClipError::NoFmt, {}},
        {"a chunk between fmt and data points past the end",
         CRiffBuilder().Chunk("fmt ", Pcm16()).Chunk("LIST", Bytes(8, 'l'), 100000).Chunk("data", data).Build(),
         EClipError::NoData, {}},
        {"data beyond the file", CRiffBuilder().Chunk("fmt ", Pcm16()).Chunk("data", data, 100000).Build(),
         EClipError::None, data},
        {"data of 0 bytes", Wav(Pcm16(), {}).Build(), EClipError::None, {}},
        {"nBlockAlign 0", Wav(WithAlignAndRate(0, 2000), data).Build(), EClipError::Unsupported, {}},
        // No bytes per second: every time is 0 bytes, so the window is empty.
        {"nAvgBytesPerSec 0", Wav(WithAlignAndRate(2, 0), data).Build(), EClipError::None, {}},
        // Whole frames only: the partial frame at the end is left out.
        {"16-bit with an odd byte at the end of the file",
         CRiffBuilder().Chunk("fmt ", Pcm16()).Chunk("data", odd, std::nullopt, false).Build(), EClipError::None,
         data},
        {"16-bit stereo cut off in its last frame",
         CRiffBuilder().Chunk("fmt ", FmtBody(1, 2, 1000, 16)).Chunk("data", RampBytes(203), std::nullopt, false).Build(),
         EClipError::None, data},
        {"a data size that is no whole frame", CRiffBuilder().Chunk("fmt ", Pcm16()).Chunk("data", odd).Chunk("LIST", data).Build(),
         EClipError::None, data},
        {"no channels", Wav(WithChannels(0), data).Build(), EClipError::Unsupported, {}},
    };
}

TEST(DamagedSourceTest, EachFailsWithItsMessageOrIsCutAsFarAsItsBytesGo) {
    for (const SDamaged& c : DamagedSources()) {
        SCOPED_TRACE(c.pszWhat);
        CTempDir dir;
        const std::string src = dir / "src.wav";
        if (c.file)
            WriteBytes(src, *c.file);
        else
            ASSERT_EQ(::mkdir(src.c_str(), 0755), 0);
        CWaveClipper clip;
        ASSERT_EQ(clip.SetTimes({0, 10000, 0, 0, 0, 0}), 0);
        const int nResult = clip.Cut(src, dir / "out.wav");
        if (c.eError != EClipError::None) {
            EXPECT_EQ(nResult, 1);
            EXPECT_EQ(clip.GetError(), c.eError);
            EXPECT_EQ(dir.List(), std::vector<std::string>{"src.wav"});
        } else {
            ASSERT_EQ(nResult, 0) << clip.GetErrorText();
            EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / "out.wav")), c.samples);
            EXPECT_EQ(dir.List(), (std::vector<std::string>{"out.wav", "src.wav"}));
        }
    }
}

// A fade over a 16-bit source that ends on half a sample: that byte is no
// whole frame and stays out of the new file, which ends on the last whole
// sample, faded as any other.
TEST(DamagedSourceTest, AHalfSampleAtTheEndOfAFadeIsLeftOut) {
    CTempDir dir;
    const Bytes odd(201, 0x7F);
    WriteBytes(dir / "src.wav", CRiffBuilder().Chunk("fmt ", Pcm16()).Chunk("data", odd, std::nullopt, false).Build());
    CWaveClipper clip;
    ASSERT_EQ(clip.SetTimes({0, 200, 0, 0, 200, 0}), 0);  // 400 bytes, all fade-out
    ASSERT_EQ(clip.Cut(dir / "src.wav", dir / "out.wav"), 0) << clip.GetErrorText();
    const Bytes samples = SamplesOfNewFile(ReadBytes(dir / "out.wav"));
    ASSERT_EQ(samples.size(), 200u);
    EXPECT_EQ(samples[0], 0x7F);  // gain 1 at the first byte of a fade-out
    EXPECT_EQ(samples[1], 0x7F);
    // The last sample, 0x7F7F at a gain of 202/400, cut towards zero.
    EXPECT_EQ(GetLe16(samples, 198), static_cast<uint16_t>(0x7F7F * 202 / 400));
}

}  // namespace
