// SPDX-License-Identifier: MIT
// One whole cut of an arbitrary source, in RIFF or RF64 form, with times and a
// failing disk chosen by the input. Whatever the bytes, the cut must end in a
// complete, well-formed new file or in a message with nothing left behind and
// an earlier file whole.
//
// Input: a 15-byte control block, then the source file itself.
//   byte 0      bit i (0-5) set: time i counts down from 0xFFFFFFFF instead of
//               up from 0; bit 6 set: the new file takes the RF64 form
//               whatever its size, as only a file past 4 GiB does otherwise
//   byte 1      disk: low 3 bits the kind (see EDisk), high 5 bits a count
//   byte 2      bit 0 set: an earlier file stands at the destination; bits 1-7
//               times 4099 zero bytes are added behind the source, so that
//               sources pass the reader's and the writer's buffers
//   bytes 3-14  six times in ms, 16-bit little-endian: from, fade-in, head
//               blank, length, fade-out, tail blank

#include "FuzzSupport.h"

#include "engine/ProgressTarget.h"
#include "engine/WaveClipper.h"
#include "engine/WaveSource.h"
#include "platform/FileCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

enum class EDisk { Sound, ReadFails, WriteFails, PwriteFails, FsyncFails, ShortReads, ShortWrites, CopyStops };

struct SControl {
    SCutTimes times;
    bool bLongForm;
    EDisk disk;
    int nCount;
    bool bEarlierFile;
    size_t nGrowth;
};

constexpr size_t kGrowthStep = 4099;

SControl ParseControl(const uint8_t* p) {
    SControl c{};
    c.times = ControlTimes(p);
    c.bLongForm = p[0] & 0x40;
    c.disk = static_cast<EDisk>(p[1] & 7);
    c.nCount = p[1] >> 3;
    c.bEarlierFile = p[2] & 1;
    c.nGrowth = static_cast<size_t>(p[2] >> 1) * kGrowthStep;
    return c;
}

// The failing disk: calls that succeed g_nLeft times, then fail for good, or
// that move only a few bytes at a time.
int g_nLeft = 0;
size_t g_nShort = 1;

bool Spent() { return g_nLeft-- <= 0; }
ssize_t ReadFails(int fd, void* p, size_t n) { return Spent() ? (errno = EIO, -1) : ::read(fd, p, n); }
ssize_t WriteFails(int fd, const void* p, size_t n) { return Spent() ? (errno = ENOSPC, -1) : ::write(fd, p, n); }
ssize_t PwriteFails(int fd, const void* p, size_t n, off_t o) {
    return Spent() ? (errno = EIO, -1) : ::pwrite(fd, p, n, o);
}
int FsyncFails(int fd) { return Spent() ? (errno = EIO, -1) : ::fsync(fd); }
ssize_t ShortRead(int fd, void* p, size_t n) { return ::read(fd, p, std::min(n, g_nShort)); }
ssize_t ShortWrite(int fd, const void* p, size_t n) { return ::write(fd, p, std::min(n, g_nShort)); }
// An in-kernel copy that moves a few bytes, most likely not whole blocks, then fails.
ssize_t CopyStops(int fdIn, off_t* pIn, int fdOut, off_t* pOut, size_t n) {
    if (Spent())
        return errno = EIO, -1;
    return ::copy_file_range(fdIn, pIn, fdOut, pOut, std::min(n, g_nShort * 997), 0);
}

SFileCalls CallsFor(EDisk disk) {
    SFileCalls calls = FileCalls();
    switch (disk) {
    case EDisk::ReadFails: calls.read = ReadFails; break;
    case EDisk::WriteFails: calls.write = WriteFails; break;
    case EDisk::PwriteFails: calls.pwrite = PwriteFails; break;
    case EDisk::FsyncFails: calls.fsync = FsyncFails; break;
    case EDisk::ShortReads: calls.read = ShortRead; break;
    case EDisk::ShortWrites: calls.write = ShortWrite; break;
    case EDisk::CopyStops: calls.copyRange = CopyStops; break;
    case EDisk::Sound: break;
    }
    return calls;
}

// Holds the bar within its ends while a cut goes on, and checks it is
// cleared at the end.
struct CCheckingTarget : CProgressTarget {
    void UpdateProgress() override {
        FUZZ_CHECK(m_nBytesTotal >= 0);
        FUZZ_CHECK(m_nBytesDone >= 0);
        FUZZ_CHECK(m_nBytesTotal == 0 || m_nBytesDone <= m_nBytesTotal);
    }
};

// What the source or the disk may make a cut fail with: the times were
// checked before and the paths are short.
bool IsSourceOrDiskFailure(EClipError eError) {
    return eError != EClipError::None && eError != EClipError::LengthBelowZones &&
           eError != EClipError::PathTooLong;
}

bool AllZonesEmpty(const SControl& c) {
    const SCutTimes& t = c.times;
    return t.dwHeadBlank == 0 && t.dwFadeIn == 0 && t.dwFadeOut == 0 && t.dwTailBlank == 0;
}

// Where the parts of a new file lie.
struct SNewFile {
    size_t nFmtChunk = 0;  // offset of the "fmt " chunk
    size_t nSamples = 0;   // offset of the samples
    uint64_t nData = 0;    // the samples' bytes
};

// A complete new file: RIFF "WAVE", or "RF64" "WAVE" whose ds64 chunk holds
// the sizes; a "fmt " of at least the 18-byte record with channels, a "data"
// chunk of whole frames whose size and pad byte match the file's length.
// With no zone to shape, its samples are a run of the source as it stands.
// Read as a source, it gives those samples.
SNewFile CheckNewFile(const std::string& strPath, const Bytes& out, const uint8_t* pSource, size_t nSource,
                      bool bUnshaped) {
    FUZZ_CHECK(out.size() >= 46);
    SNewFile f;
    const bool bLong = std::memcmp(out.data(), "RF64", 4) == 0;
    if (bLong) {
        // The form's size, the data's and its count of frames, no table.
        FUZZ_CHECK(out.size() >= 46 + 36);
        FUZZ_CHECK(Le32At(out, 4) == UINT32_MAX);
        FUZZ_CHECK(std::memcmp(out.data() + 8, "WAVEds64", 8) == 0);
        FUZZ_CHECK(Le32At(out, 16) == 28);
        FUZZ_CHECK(Le64At(out, 20) == out.size() - 8);
        FUZZ_CHECK(Le32At(out, 44) == 0);
        f.nFmtChunk = 48;
    } else {
        FUZZ_CHECK(std::memcmp(out.data(), "RIFF", 4) == 0);
        FUZZ_CHECK(Le32At(out, 4) == out.size() - 8);
        FUZZ_CHECK(std::memcmp(out.data() + 8, "WAVE", 4) == 0);
        f.nFmtChunk = 12;
    }
    FUZZ_CHECK(std::memcmp(out.data() + f.nFmtChunk, "fmt ", 4) == 0);
    const uint64_t nFmt = Le32At(out, f.nFmtChunk + 4);
    FUZZ_CHECK(nFmt >= 18 && nFmt <= nSource);
    const uint64_t nDataChunk = f.nFmtChunk + 8 + nFmt + (nFmt & 1);
    FUZZ_CHECK(nDataChunk + 8 <= out.size());
    FUZZ_CHECK(std::memcmp(out.data() + nDataChunk, "data", 4) == 0);
    f.nSamples = static_cast<size_t>(nDataChunk + 8);
    if (bLong) {
        FUZZ_CHECK(Le32At(out, nDataChunk + 4) == UINT32_MAX);
        f.nData = Le64At(out, 28);
    } else {
        f.nData = Le32At(out, nDataChunk + 4);
    }
    const uint64_t n = f.nData;
    FUZZ_CHECK(out.size() == f.nSamples + n + (n & 1));
    FUZZ_CHECK(n <= nSource);
    // Channels to play and whole frames only, as other programs need them
    // (where a frame is whole samples: a damaged record may say otherwise,
    // and the cut then starts at the first whole sample).
    const uint32_t nChannels = Le32At(out, f.nFmtChunk + 10) & 0xFFFF;
    const uint32_t nBlockAlign = Le32At(out, f.nFmtChunk + 20) & 0xFFFF;
    const uint32_t nSampleBytes = ((Le32At(out, f.nFmtChunk + 22) & 0xFFFF) + 7) / 8;
    FUZZ_CHECK(nChannels != 0);
    FUZZ_CHECK(nBlockAlign != 0);
    if (bLong)
        FUZZ_CHECK(Le64At(out, 36) == n / nBlockAlign);
    if (nBlockAlign % nSampleBytes == 0)
        FUZZ_CHECK(n % nBlockAlign == 0);
    if (n & 1)
        FUZZ_CHECK(out.back() == 0);
    if (bUnshaped && n > 0) {
        const uint8_t* pSamples = out.data() + f.nSamples;
        FUZZ_CHECK(std::search(pSource, pSource + nSource, pSamples, pSamples + n) != pSource + nSource);
    }
    SWaveSource back;
    int nSystemError = 0;
    FUZZ_CHECK(OpenWaveSource(strPath, back, nSystemError) == EClipError::None);
    FUZZ_CHECK(back.nDataOffset == f.nSamples);
    FUZZ_CHECK(back.nAudioBytes == n - n % nBlockAlign);
    return f;
}

// What a new file holds whatever its form: the "fmt " chunk and the samples.
Bytes Payload(const Bytes& out, const SNewFile& f) {
    Bytes b(out.begin() + static_cast<ptrdiff_t>(f.nFmtChunk), out.begin() + static_cast<ptrdiff_t>(f.nSamples) - 8);
    b.insert(b.end(), out.begin() + static_cast<ptrdiff_t>(f.nSamples), out.end());
    return b;
}

struct SOutcome {
    int nResult;
    EClipError eError;
    Bytes file;
};

SOutcome CutOnce(const SControl& c, const std::string& strSource, const std::string& strDest) {
    CCheckingTarget target;
    CWaveClipper clip(&target);
    FUZZ_CHECK(clip.SetTimes(c.times) == 0);
    SOutcome o;
    {
        CScopedLongFormLimit form(c.bLongForm ? 0 : LongFormLimit());
        CScopedFileCalls disk(CallsFor(c.disk));
        g_nLeft = c.nCount;
        g_nShort = static_cast<size_t>(c.nCount) + 1;
        o.nResult = clip.Cut(strSource, strDest);
    }
    FUZZ_CHECK(target.m_nBytesTotal == 0);
    FUZZ_CHECK(o.nResult == 0 || o.nResult == 1);
    o.eError = clip.GetError();
    o.file = ReadWhole(strDest);
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < kControlSize)
        return 0;
    const SControl c = ParseControl(pData);
    if (IsLengthBelowZones(c.times))
        return 0;  // the batch refuses such times: they are never cut
    Bytes source(pData + kControlSize, pData + nSize);
    source.resize(source.size() + c.nGrowth, 0);
    const uint8_t* pSource = source.data();
    const size_t nSource = source.size();
    const std::string& strDir = ScratchFolder();
    const std::string strSource = strDir + "/src.wav";
    const std::string strDest = strDir + "/out.wav";
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    FUZZ_CHECK(WriteWhole(strSource, pSource, nSource));
    if (c.bEarlierFile)
        FUZZ_CHECK(WriteWhole(strDest, earlier.data(), earlier.size()));

    const SOutcome o = CutOnce(c, strSource, strDest);
    const std::vector<std::string> expected =
        (o.nResult == 0 || c.bEarlierFile) ? std::vector<std::string>{"out.wav", "src.wav"}
                                           : std::vector<std::string>{"src.wav"};
    FUZZ_CHECK(ListFolder(strDir) == expected);  // no unfinished file, ever
    SNewFile layout;
    if (o.nResult == 0) {
        layout = CheckNewFile(strDest, o.file, pSource, nSource, AllZonesEmpty(c));
        FUZZ_CHECK(c.bLongForm == (std::memcmp(o.file.data(), "RF64", 4) == 0));
    } else {
        FUZZ_CHECK(IsSourceOrDiskFailure(o.eError));
        if (c.bEarlierFile)
            FUZZ_CHECK(o.file == earlier);
    }

    // A disk that moves a few bytes per call, or a copy inside the kernel that
    // stops part-way, changes nothing of the result; nor does the RF64 form,
    // but for the header.
    const bool bSoundResult = c.disk == EDisk::Sound || c.disk == EDisk::ShortReads ||
                              c.disk == EDisk::ShortWrites || c.disk == EDisk::CopyStops;
    if (bSoundResult && (c.disk != EDisk::Sound || c.bLongForm)) {
        SControl sound = c;
        sound.disk = EDisk::Sound;
        sound.bLongForm = false;
        const std::string strRef = strDir + "/ref.wav";
        const SOutcome ref = CutOnce(sound, strSource, strRef);
        FUZZ_CHECK(ref.nResult == o.nResult);
        FUZZ_CHECK(ref.eError == o.eError);
        if (o.nResult == 0 && !c.bLongForm)
            FUZZ_CHECK(ref.file == o.file);
        if (o.nResult == 0 && c.bLongForm)
            FUZZ_CHECK(Payload(ref.file, CheckNewFile(strRef, ref.file, pSource, nSource, false)) ==
                       Payload(o.file, layout));
    }
    EmptyFolder(strDir);
    return 0;
}
