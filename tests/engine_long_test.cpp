// SPDX-License-Identifier: MIT
// Cuts whose new files reach 4 GiB, from sparse sources: a new file whose
// sizes fit in RIFF's 32 bits is written as ever, a larger one in RF64 form,
// read back by the engine's own reader and by other programs.

#include "engine/Riff.h"
#include "engine/WaveClipper.h"
#include "support/SparseFile.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

uint64_t Padded(uint64_t n) { return n + (n & 1); }

Bytes DataHeader(uint32_t nSizeField) {
    Bytes b{'d', 'a', 't', 'a'};
    PutLe32(b, nSizeField);
    return b;
}

// A source of nData bytes of sample data, silent but for the marker at nAt.
// An RF64 one has a LIST chunk after its data, which no cut may take up.
void WriteLongSource(const std::string& strPath, const Bytes& fmt, bool bRf64, uint64_t nData,
                     const Bytes& marker, uint64_t nAt) {
    const Bytes list = CRiffBuilder().Chunk("LIST", Bytes(12, 'l')).Chunks();
    Bytes head;
    if (bRf64) {
        const CRiffBuilder chunks = CRiffBuilder().Chunk("fmt ", fmt).Raw(DataHeader(0xFFFFFFFF));
        const uint64_t nRiff = 4 + kDs64ChunkBytes + chunks.Chunks().size() + Padded(nData) + list.size();
        head = LongForm("RF64", {nRiff, nData, nData / GetLe16(fmt, 12), {}}, chunks);
    } else {
        head = CRiffBuilder().Chunk("fmt ", fmt).Raw(DataHeader(static_cast<uint32_t>(nData)))
                   .Build(static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + Padded(nData)));
    }
    const uint64_t nEnd = head.size() + Padded(nData);
    std::vector<std::pair<uint64_t, Bytes>> pieces = {{0, head}, {head.size() + nAt, marker}};
    if (bRf64)
        pieces.emplace_back(nEnd, list);
    WriteSparseFile(strPath, nEnd + (bRf64 ? list.size() : 0), pieces);
}

Bytes ReadAt(const std::string& strPath, uint64_t nAt, size_t n) {
    Bytes b(n);
    const int fd = ::open(strPath.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << strPath;
    EXPECT_EQ(::pread(fd, b.data(), n, static_cast<off_t>(nAt)), static_cast<ssize_t>(n));
    ::close(fd);
    return b;
}

uint64_t FileSize(const std::string& strPath) {
    struct stat st {};
    EXPECT_EQ(::stat(strPath.c_str(), &st), 0) << strPath;
    return static_cast<uint64_t>(st.st_size);
}

// The header a new file of n bytes of samples has, byte for byte: in RIFF
// form as ever; in RF64 form with the sizes and the count of frames in ds64.
Bytes ExpectedHeader(const Bytes& fmt18, bool bRf64, uint64_t n) {
    const uint64_t nRiff = 4 + 8 + fmt18.size() + 8 + Padded(n);
    if (!bRf64)
        return CRiffBuilder().Chunk("fmt ", fmt18).Raw(DataHeader(static_cast<uint32_t>(n)))
            .Build(static_cast<uint32_t>(nRiff));
    return LongForm("RF64", {nRiff + kDs64ChunkBytes, n, n / GetLe16(fmt18, 12), {}},
                    CRiffBuilder().Chunk("fmt ", fmt18).Raw(DataHeader(0xFFFFFFFF)));
}

// The sizes of a new file as the engine's own reader finds them.
struct SReadBack {
    uint64_t nRiff = 0;
    uint64_t nDataAt = 0;
    uint64_t nData = 0;
};

SReadBack ReadBack(const std::string& strPath) {
    CRiffReader in;
    SChunk riff, fmt, data;
    EXPECT_TRUE(in.Open(strPath) && in.SeekStart() && in.DescendRiff(MakeFourCC("WAVE"), riff) &&
                in.DescendChunk(MakeFourCC("fmt "), riff, fmt) && in.Ascend(fmt) &&
                in.DescendChunk(MakeFourCC("data"), riff, data));
    return {riff.cksize, data.qwDataOffset, data.cksize};
}

// A million bytes a second, a millisecond 1000 bytes: 8-bit mono at 1 MHz,
// 16-bit stereo at 250 kHz.
Bytes Mono8() { return FmtBody(1, 1, 1000000, 8); }
Bytes Stereo16() { return FmtBody(1, 2, 250000, 16); }

Bytes WithCbSize0(Bytes fmt) {
    PutLe16(fmt, 0);
    return fmt;
}

// The most samples a RIFF-form new file holds: its RIFF size, 38 bytes of
// header and the samples with their pad byte, is even, and so at most 0xFFFFFFFE.
constexpr uint64_t kLargestRiffData = 0xFFFFFFFEull - 38;

TEST(LongCutTest, PastFourGigabytesTheNewFileTakesTheRf64Form) {
    const struct {
        const char* pszWhat;
        Bytes fmt;
        bool bRf64Source;
        uint64_t nSourceData;
        uint32_t dwFrom, dwLength;  // ms
        bool bRf64Out;
        uint64_t nOutData;
    } kCases[] = {
        {"the largest RIFF output", Mono8(), false, kLargestRiffData, 0, 4294968, false, kLargestRiffData},
        {"the smallest RF64 output", Mono8(), false, kLargestRiffData + 1, 0, 4294968, true, kLargestRiffData + 1},
        {"an RF64 source cut past 4 GiB", Stereo16(), true, 5000000000, 100000, 4400000, true, 4400000000},
        {"an RF64 source cut at its end", Stereo16(), true, 5000000000, 4999990, 100000, false, 10000},
        // A size, not the 32-bit fields' placeholder: the LIST chunk after it stays out.
        {"an RF64 source of 0xFFFFFFFF bytes", Mono8(), true, 0xFFFFFFFF, 4294967, 1000, false, 295},
    };
    const Bytes marker = RampBytes(4000);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        CTempDir dir;
        const std::string src = dir / "src.wav", out = dir / "out.wav";
        // The marker ends where the segment does, so that it ends the new file.
        const uint64_t nSegmentEnd = uint64_t{c.dwFrom} * 1000 + c.nOutData;
        ASSERT_NO_FATAL_FAILURE(
            WriteLongSource(src, c.fmt, c.bRf64Source, c.nSourceData, marker, nSegmentEnd - marker.size()));

        CHoleKeepingCopy copy;
        CWaveClipper clip;
        ASSERT_EQ(clip.SetTimes({c.dwFrom, c.dwLength, 0, 0, 0, 0}), 0);
        ASSERT_EQ(clip.Cut(src, out), 0) << clip.GetErrorText();

        const Bytes header = ExpectedHeader(WithCbSize0(c.fmt), c.bRf64Out, c.nOutData);
        EXPECT_EQ(ReadAt(out, 0, header.size()), header);
        EXPECT_EQ(FileSize(out), header.size() + Padded(c.nOutData));
        const SReadBack back = ReadBack(out);
        EXPECT_EQ(back.nRiff, FileSize(out) - 8);
        EXPECT_EQ(back.nDataAt, header.size());
        EXPECT_EQ(back.nData, c.nOutData);
        const size_t nTail = std::min<size_t>(marker.size(), c.nOutData);
        EXPECT_EQ(ReadAt(out, header.size() + c.nOutData - nTail, nTail), Bytes(marker.end() - nTail, marker.end()));
        if (c.nOutData & 1) {
            EXPECT_EQ(ReadAt(out, header.size() + c.nOutData, 1), Bytes{0});
        }
    }
}

// Where ffprobe (Debian's ffmpeg) is installed: the name on the PATH.
std::string FindOnPath(const std::string& strName) {
    const char* pszPath = std::getenv("PATH");
    std::string strPath = pszPath ? pszPath : "";
    for (size_t nAt = 0; nAt <= strPath.size();) {
        const size_t nEnd = std::min(strPath.find(':', nAt), strPath.size());
        const std::string strFile = strPath.substr(nAt, nEnd - nAt) + "/" + strName;
        if (nEnd > nAt && ::access(strFile.c_str(), X_OK) == 0)
            return strFile;
        nAt = nEnd + 1;
    }
    return {};
}

// What ffprobe says of the file's one stream, field by field.
std::map<std::string, std::string> ProbeStream(const std::string& strProbe, const std::string& strFile) {
    const std::string strCommand = strProbe + " -v error -show_entries stream=codec_name,sample_rate,channels,duration"
                                               " -of default=noprint_wrappers=1 '" + strFile + "' 2>&1";
    std::map<std::string, std::string> fields;
    FILE* pipe = ::popen(strCommand.c_str(), "r");
    if (!pipe)
        return fields;
    char szLine[512];
    while (std::fgets(szLine, sizeof szLine, pipe)) {
        std::string strLine(szLine);
        strLine.erase(strLine.find_last_not_of('\n') + 1);
        const size_t nEq = strLine.find('=');
        fields[strLine.substr(0, nEq)] = nEq == std::string::npos ? "" : strLine.substr(nEq + 1);
    }
    ::pclose(pipe);
    return fields;
}

// An hour-long take of a field recorder, six channels of 24 bits at 96 kHz,
// cut to 2500 s: 4.32 GB, which another program reads as that long.
TEST(LongCutTest, AnotherProgramReadsTheRf64FileAsLongAsTheCut) {
    const std::string strProbe = FindOnPath("ffprobe");
    if (strProbe.empty())
        GTEST_SKIP() << "ffprobe is not installed (Debian's ffmpeg package)";
    const Bytes fmt = FmtBody(1, 6, 96000, 24);
    CTempDir dir;
    ASSERT_NO_FATAL_FAILURE(WriteLongSource(dir / "take.wav", fmt, true, 3600ull * 96000 * 18, {}, 0));
    CHoleKeepingCopy copy;
    CWaveClipper clip;
    ASSERT_EQ(clip.SetTimes({60000, 2500000, 0, 0, 0, 0}), 0);
    ASSERT_EQ(clip.Cut(dir / "take.wav", dir / "cut.wav"), 0) << clip.GetErrorText();
    ASSERT_EQ(ReadAt(dir / "cut.wav", 0, 4), (Bytes{'R', 'F', '6', '4'}));

    const std::map<std::string, std::string> expected = {
        {"codec_name", "pcm_s24le"}, {"sample_rate", "96000"}, {"channels", "6"}, {"duration", "2500.000000"}};
    EXPECT_EQ(ProbeStream(strProbe, dir / "cut.wav"), expected);
}

}  // namespace
