// SPDX-License-Identifier: MIT
// Damaged sources as users' folders hold them: truncated files, sizes that lie,
// format records that make no sense, in RIFF and in RF64 form. Each either
// fails with the message the user sees and leaves nothing behind, or is cut
// as far as its bytes go.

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

// Recordings past 4 GiB as recorders write them, "RF64" or "BW64" for
// "RIFF": the sizes in the ds64 chunk that comes first, 0xFFFFFFFF in the
// 32-bit fields that cannot hold them. Read by the rules of the RIFF form.
std::vector<SDamaged> LongFormSources() {
    const Bytes data = RampBytes(200);
    const SDs64 sizes{0, 200, 100, {}};
    const CRiffBuilder body = CRiffBuilder().Chunk("fmt ", Pcm16()).Chunk("data", data, 0xFFFFFFFF);
    auto WithDs64 = [&](const Bytes& ds64Body) {
        return CRiffBuilder("WAVE", "RF64").Chunk("ds64", ds64Body).Raw(body.Chunks()).Build(0xFFFFFFFF);
    };
    // A chunk whose 32-bit size says 0xFFFFFFFF before "fmt " or "data", and
    // the ds64 table.
    auto WithLongChunk = [&](const char* pszId, bool bBeforeFmt,
                             std::vector<std::pair<std::string, uint64_t>> table) {
        CRiffBuilder chunks;
        if (bBeforeFmt)
            chunks.Chunk(pszId, Bytes(8, 'x'), 0xFFFFFFFF);
        chunks.Chunk("fmt ", Pcm16());
        if (!bBeforeFmt)
            chunks.Chunk(pszId, Bytes(8, 'x'), 0xFFFFFFFF);
        chunks.Chunk("data", data, 0xFFFFFFFF);
        return LongForm("RF64", {0, 200, 100, std::move(table)}, chunks);
    };
    const Bytes rf64 = LongForm("RF64", sizes, body);
    return {
        {"RF64", rf64, EClipError::None, data},
        {"BW64", LongForm("BW64", sizes, body), EClipError::None, data},
        {"a 32-bit data size other than 0xFFFFFFFF is taken at its word",
         LongForm("RF64", sizes, CRiffBuilder().Chunk("fmt ", Pcm16()).Chunk("data", data, 120)), EClipError::None,
         Prefix(data, 120)},
        {"another form type", CRiffBuilder("AVI ", "RF64").Chunk("ds64", Ds64Body(sizes)).Raw(body.Chunks()).Build(),
         EClipError::NotWave, {}},
        {"no ds64", CRiffBuilder("WAVE", "RF64").Raw(body.Chunks()).Build(0xFFFFFFFF), EClipError::NotWave, {}},
        {"ds64 after fmt",
         CRiffBuilder("WAVE", "RF64").Chunk("fmt ", Pcm16()).Chunk("ds64", Ds64Body({300, 200, 100, {}}))
             .Chunk("data", data, 0xFFFFFFFF).Build(0xFFFFFFFF),
         EClipError::NotWave, {}},
        {"ds64 shorter than its sizes", WithDs64(Prefix(Ds64Body({300, 200, 100, {}}), 24)), EClipError::NotWave, {}},
        {"ds64 shorter than its table", WithDs64(Prefix(Ds64Body({300, 200, 100, {{"LIST", 8}}}), 39)),
         EClipError::NotWave, {}},
        {"ends inside ds64", Prefix(rf64, 12 + 8 + 20), EClipError::NotWave, {}},
        // Sizes that lie: the same rules as for the 32-bit ones.
        {"data size beyond the file", LongForm("RF64", {0, 100000, 50000, {}}, body), EClipError::None, data},
        {"RIFF size beyond the file", LongForm("RF64", {1ull << 40, 200, 100, {}}, body), EClipError::None, data},
        {"sizes that would wrap round", LongForm("RF64", {UINT64_MAX, UINT64_MAX, 0, {}}, body), EClipError::None,
         data},
        {"RIFF size ends before data", LongForm("RF64", {4 + 36 + 8 + 16, 200, 100, {}}, body), EClipError::NoData, {}},
        // Written to a pipe: never filled in, so the data runs to the end of the file.
        {"ds64 left zero", WithDs64(Ds64Body({})), EClipError::None, data},
        {"a long chunk before fmt, in the table", WithLongChunk("JUNK", true, {{"JUNK", 8}}), EClipError::None, data},
        {"a long chunk before data, in the table", WithLongChunk("LIST", false, {{"JUNK", 2}, {"LIST", 8}}),
         EClipError::None, data},
        {"a long chunk not in the table", WithLongChunk("JUNK", true, {}), EClipError::NoFmt, {}},
        {"a table entry past the end", WithLongChunk("LIST", false, {{"LIST", 100000}}), EClipError::NoData, {}},
        {"a table entry that would wrap round to its own header",
         WithLongChunk("LIST", false, {{"LIST", UINT64_MAX - 7}}), EClipError::NoData, {}},
    };
}

void CheckCut(const SDamaged& c) {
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

TEST(DamagedSourceTest, EachFailsWithItsMessageOrIsCutAsFarAsItsBytesGo) {
    for (const SDamaged& c : DamagedSources())
        CheckCut(c);
}

TEST(DamagedSourceTest, LongFormsAreReadByTheSameRules) {
    for (const SDamaged& c : LongFormSources())
        CheckCut(c);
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
