// SPDX-License-Identifier: MIT
#include "engine/WaveSource.h"

#include <algorithm>

namespace {

constexpr uint64_t kMaxFmtBytes = kWaveFormatExSize + UINT16_MAX;
constexpr uint64_t kFormTypeSize = 4;

// Writers that cannot seek back to fill in a size (a pipe, a recorder that
// stopped unexpectedly) leave 0xFFFFFFFF there, or 0 in the RIFF header: the
// chunk then runs to the end of the file, beyond 4 GiB too. A size from the
// ds64 chunk is always a count.
constexpr uint64_t kStreamedSize = UINT32_MAX;
bool IsStreamedRiffSize(const SChunk& riff) {
    return !riff.bLongSize && (riff.cksize == 0 || riff.cksize == kStreamedSize);
}
bool IsStreamedDataSize(const SChunk& data) { return !data.bLongSize && data.cksize == kStreamedSize; }

}  // namespace

EClipError OpenWaveSource(const CSourcePath& source, SWaveSource& src, int& nSystemError,
                          const std::atomic<bool>* pCancel) {
    CRiffReader& in = src.reader;
    in.SetCancel(pCancel);
    auto Fail = [&](EClipError eError, int nError = 0) {
        nSystemError = nError;
        return eError;
    };
    // A search that found nothing, or that was given up.
    auto NotFound = [&](EClipError eError) {
        return in.Cancelled() ? Fail(EClipError::Stopped) : Fail(eError, in.Error());
    };
    if (source.IsTooLong())
        return Fail(EClipError::PathTooLong);
    if (!in.Open(source.Path()))
        return Fail(EClipError::Open, in.Error());
    SChunk riff, fmt, data;
    if (!in.SeekStart() || !in.DescendRiff(MakeFourCC("WAVE"), riff))
        return NotFound(EClipError::NotWave);
    if (IsStreamedRiffSize(riff))
        riff.cksize = kFormTypeSize + in.Remaining();
    if (!in.DescendChunk(MakeFourCC("fmt "), riff, fmt))
        return NotFound(EClipError::NoFmt);
    // A damaged size must not make us allocate what the file does not hold,
    // nor more than any format record can be: 18 bytes and cbSize more.
    if (fmt.cksize > in.Remaining() || fmt.cksize > kMaxFmtBytes)
        return Fail(EClipError::ReadFmt, in.Error());
    src.fmtBody.assign(fmt.cksize, 0);
    if (in.Read(src.fmtBody.data(), src.fmtBody.size()) != static_cast<int64_t>(fmt.cksize))
        return Fail(EClipError::ReadFmt, in.Error());
    src.fmt.rec = ParseWaveFormat(src.fmtBody.data(), src.fmtBody.size());
    src.fmt.type = SampleTypeOf(src.fmtBody.data(), src.fmtBody.size());
    in.Ascend(fmt);  // the search for "data" decides whether this went wrong
    if (!in.DescendChunk(MakeFourCC("data"), riff, data))
        return NotFound(EClipError::NoData);
    if (src.fmt.type == ESampleType::Unsupported)
        return Fail(EClipError::Unsupported);
    src.nDataOffset = in.Tell();
    const uint64_t nInFile = in.Remaining();
    const uint64_t nData = IsStreamedDataSize(data) ? nInFile : std::min(data.cksize, nInFile);
    src.nAudioBytes = nData - nData % src.fmt.rec.nBlockAlign;  // a supported format's alignment is not 0
    return Fail(EClipError::None);
}
