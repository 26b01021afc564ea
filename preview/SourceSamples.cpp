// SPDX-License-Identifier: MIT
#include "preview/SourceSamples.h"

#include "engine/WaveSource.h"
#include "platform/FileReader.h"

#include <sndfile.h>

#include <algorithm>
#include <vector>

struct CSourceSamples::SImpl {
    SSampleLayout layout;
    CFileReader file;
    SNDFILE* pSound = nullptr;
    std::vector<uint8_t> decoded;
    std::string strReason;

    ~SImpl() { CloseSound(); }
    void CloseSound() {
        if (pSound)
            sf_close(pSound);
        pSound = nullptr;
    }

    SSampleFailure OpenSound(const std::string& strPath, SSampleLayout* pLayout) {
        SF_INFO info{};
        pSound = sf_open(strPath.c_str(), SFM_READ, &info);
        if (!pSound) {
            // What the library cannot read is no WAV file either, as the cut says.
            SSampleFailure failure(EClipError::NotWave);
            if (sf_error(nullptr) != SF_ERR_UNRECOGNISED_FORMAT)
                failure.strReason = sf_strerror(nullptr);
            return failure;
        }
        if (!pLayout)
            return {};
        const bool b16 = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
        WAVEFORMATEX& rec = pLayout->fmt.rec;
        rec.wFormatTag = b16 ? kWaveFormatPcm : kWaveFormatIeeeFloat;
        rec.nChannels = static_cast<uint16_t>(info.channels);
        rec.nSamplesPerSec = static_cast<uint32_t>(info.samplerate);
        rec.wBitsPerSample = b16 ? 16 : 32;
        rec.nBlockAlign = static_cast<uint16_t>(info.channels * rec.wBitsPerSample / 8);
        rec.nAvgBytesPerSec = rec.nSamplesPerSec * rec.nBlockAlign;
        pLayout->fmt.type = b16 ? ESampleType::Pcm16 : ESampleType::Float32;
        pLayout->nDataOffset = 0;
        pLayout->nAudioBytes = static_cast<uint64_t>(info.frames) * rec.nBlockAlign;
        pLayout->bDecoded = true;
        const int nMajor = info.format & SF_FORMAT_TYPEMASK;
        pLayout->bSeeksWell = info.seekable && nMajor != SF_FORMAT_OGG && nMajor != SF_FORMAT_MPEG;
        layout = *pLayout;
        return {};
    }
};

CSourceSamples::CSourceSamples() : m_p(std::make_unique<SImpl>()) {}

CSourceSamples::~CSourceSamples() = default;

SSampleFailure CSourceSamples::OpenSource(const CSourcePath& source, SSampleLayout& layout,
                                          const std::atomic<bool>* pCancel) {
    layout = {};
    SWaveSource src;
    SSampleFailure failure;
    failure.eError = OpenWaveSource(source, src, failure.nSystemError, pCancel);
    // What is no WAV file may be one of the library's formats; what it does
    // not know stays no WAV file.
    if (failure.eError == EClipError::NotWave)
        return m_p->OpenSound(source.Path(), &layout);
    if (failure.eError != EClipError::None)
        return failure;
    src.reader.Close();
    layout.fmt = src.fmt;
    layout.nDataOffset = src.nDataOffset;
    layout.nAudioBytes = src.nAudioBytes;
    return Open(source, layout);
}

SSampleFailure CSourceSamples::Open(const CSourcePath& source, const SSampleLayout& layout) {
    m_p->layout = layout;
    if (layout.bDecoded)
        return m_p->OpenSound(source.Path(), nullptr);
    if (!m_p->file.Open(source.Path()) || !m_p->file.Seek(layout.nDataOffset))
        return {EClipError::Open, m_p->file.Error()};
    return {};
}

bool CSourceSamples::Seek(uint64_t qwPos) {
    if (!m_p->pSound)
        return m_p->file.Seek(m_p->layout.nDataOffset + qwPos);
    const uint64_t nFrame = qwPos / m_p->layout.fmt.rec.nBlockAlign;
    return sf_seek(m_p->pSound, static_cast<sf_count_t>(nFrame), SEEK_SET) == static_cast<sf_count_t>(nFrame);
}

int64_t CSourceSamples::ReadView(uint8_t*& pData, size_t n) {
    if (!m_p->pSound)
        return m_p->file.ReadView(pData, n);
    const SWaveFormat& fmt = m_p->layout.fmt;
    const sf_count_t nFrames = static_cast<sf_count_t>(n / fmt.rec.nBlockAlign);
    m_p->decoded.resize(static_cast<size_t>(nFrames) * fmt.rec.nBlockAlign);
    pData = m_p->decoded.data();
    const sf_count_t nRead = fmt.type == ESampleType::Pcm16
                                 ? sf_readf_short(m_p->pSound, reinterpret_cast<short*>(pData), nFrames)
                                 : sf_readf_float(m_p->pSound, reinterpret_cast<float*>(pData), nFrames);
    if (sf_error(m_p->pSound) != SF_ERR_NO_ERROR) {
        m_p->strReason = sf_strerror(m_p->pSound);
        return -1;
    }
    return nRead * fmt.rec.nBlockAlign;
}

int64_t CSourceSamples::Read(uint8_t* pDst, size_t n) {
    size_t nDone = 0;
    while (nDone < n) {
        uint8_t* pData = nullptr;
        const int64_t nRead = ReadView(pData, std::min(n - nDone, CFileReader::kBufferSize));
        if (nRead < 0)
            return -1;
        if (nRead == 0)
            break;
        std::copy(pData, pData + nRead, pDst + nDone);
        nDone += static_cast<size_t>(nRead);
    }
    return static_cast<int64_t>(nDone);
}

SSampleFailure CSourceSamples::Failure(EClipError eError) const {
    SSampleFailure failure(eError);
    if (m_p->pSound)
        failure.strReason = m_p->strReason;
    else
        failure.nSystemError = m_p->file.Error();
    return failure;
}
