// SPDX-License-Identifier: MIT
#include "preview/SourceSamples.h"

#include "engine/SoundFile.h"
#include "engine/WaveSource.h"
#include "paths/SoundFormats.h"
#include "platform/FileReader.h"

#include <algorithm>

// Gives sample data by byte position from one of two readers. OpenSource picks by the file's first
// bytes and fills the layout: a RIFF source goes on through Open to the plain file reader, others
// through OpenSound to the sound library. Only OpenSound sets pInput, so the seeks and reads
// choose by it, and add nDataOffset for the plain file alone. One of the opens must succeed before
// reading.
struct CSourceSamples::SImpl {
    SSampleLayout layout;
    CFileReader file;
    // A source of another format: the library's reader and its sample bytes.
    std::unique_ptr<CSoundReader> pSound;
    // Built on *pSound, and declared after it so that it is destroyed first.
    std::unique_ptr<CSoundSampleInput> pInput;

    // A null pLayout means the layout is already known from an earlier open and stays as Open
    // stored it.
    SSampleFailure OpenSound(const CSourcePath& source, SSampleLayout* pLayout) {
        pSound = std::make_unique<CSoundReader>();
        SSampleFailure failure;
        failure.eError = pSound->Open(source, failure.nSystemError);
        if (failure.eError != EClipError::None) {
            // Taken before the reset, after which Failure() has no reader left to ask.
            failure.strReason = pSound->Reason();
            pSound.reset();
            return failure;
        }
        pInput = std::make_unique<CSoundSampleInput>(*pSound);
        if (!pLayout)
            return {};
        pLayout->fmt = pSound->Format();
        pLayout->nDataOffset = 0;
        // Counted in decoded bytes, not the file's own: 1000 frames of 4 bytes give 4000.
        pLayout->nAudioBytes = pSound->Frames() * pSound->Format().rec.nBlockAlign;
        pLayout->bDecoded = true;
        // A lossy format's seek decodes its way to the frame; the library's
        // formats beyond the table's are uncompressed, as the lossless ones.
        const SSoundFormat* pRow = SoundFormatNamed(pSound->FormatName());
        pLayout->bSeeksWell = pSound->Seekable() && (!pRow || pRow->IsLossless());
        layout = *pLayout;
        return {};
    }
};

CSourceSamples::CSourceSamples() : m_p(std::make_unique<SImpl>()) {}

CSourceSamples::~CSourceSamples() = default;

SSampleFailure CSourceSamples::OpenSource(const CSourcePath& source, SSampleLayout& layout,
                                          const std::atomic<bool>* pCancel) {
    layout = {};
    // As the cut tells them apart: by the file's first bytes.
    if (!IsRiffSource(source))
        return m_p->OpenSound(source, &layout);
    SWaveSource src;
    SSampleFailure failure;
    failure.eError = OpenWaveSource(source, src, failure.nSystemError, pCancel);
    if (failure.eError != EClipError::None)
        return failure;
    // This reader served only to find the data; Open below opens the source again with the file
    // reader kept in SImpl.
    src.reader.Close();
    layout.fmt = src.fmt;
    layout.nDataOffset = src.nDataOffset;
    layout.nAudioBytes = src.nAudioBytes;
    return Open(source, layout);
}

SSampleFailure CSourceSamples::Open(const CSourcePath& source, const SSampleLayout& layout) {
    m_p->layout = layout;
    if (layout.bDecoded)
        return m_p->OpenSound(source, nullptr);
    if (!m_p->file.Open(source.Path()) || !m_p->file.Seek(layout.nDataOffset))
        return {EClipError::Open, m_p->file.Error()};
    return {};
}

bool CSourceSamples::Seek(uint64_t qwPos) {
    return m_p->pInput ? m_p->pInput->Seek(qwPos) : m_p->file.Seek(m_p->layout.nDataOffset + qwPos);
}

int64_t CSourceSamples::ReadView(uint8_t*& pData, size_t n) {
    return m_p->pInput ? m_p->pInput->ReadView(pData, n) : m_p->file.ReadView(pData, n);
}

int64_t CSourceSamples::Read(uint8_t* pDst, size_t n) {
    size_t nDone = 0;
    while (nDone < n) {
        uint8_t* pData = nullptr;
        // One view holds at most kBufferSize bytes, so a larger n takes several, each copied out
        // before the next call replaces it.
        const int64_t nRead = ReadView(pData, std::min(n - nDone, CFileReader::kBufferSize));
        if (nRead < 0)
            return -1;
        // The end of the data is no failure: the caller gets the shorter count.
        if (nRead == 0)
            break;
        std::copy(pData, pData + nRead, pDst + nDone);
        nDone += static_cast<size_t>(nRead);
    }
    return static_cast<int64_t>(nDone);
}

int64_t CSourceSamples::ReadAt(uint64_t qwPos, uint8_t* pDst, size_t n) {
    if (!m_p->pInput)
        return m_p->file.ReadAt(m_p->layout.nDataOffset + qwPos, pDst, n);
    // Here the reading position moves, so a following ReadView goes on after these bytes.
    return Seek(qwPos) ? Read(pDst, n) : -1;
}

// Without the library nothing is decoded, so a plain file counts as intact.
bool CSourceSamples::DecodedIntact() { return !m_p->pSound || m_p->pSound->DecodedIntact(); }

SSampleFailure CSourceSamples::Failure(EClipError eError) const {
    // Only a read error changes its code for a library source; other errors pass through as given.
    SSampleFailure failure(m_p->pSound && eError == EClipError::Read ? EClipError::SoundDamaged : eError);
    if (m_p->pSound)
        failure.strReason = m_p->pSound->Reason();
    else
        failure.nSystemError = m_p->file.Error();
    return failure;
}
