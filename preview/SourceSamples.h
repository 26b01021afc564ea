// SPDX-License-Identifier: MIT
#pragma once
// A source's sample bytes as the preview reads them: a WAV file's own bytes
// in its "data" chunk, or the audio of another format decoded by the sound
// library into the same bytes (a WAV file's sample data at the file's own
// sample format), so that the summary, the overlay and the cut's two ends
// count in bytes of sample data whatever the file holds.

#include "engine/ClipError.h"
#include "engine/WaveFormat.h"
#include "platform/SourcePath.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// Where a source's samples lie.
struct SSampleLayout {
    SWaveFormat fmt;
    uint64_t nDataOffset = 0;  // file offset of the first byte of sample data (0 when decoded)
    uint64_t nAudioBytes = 0;  // the whole frames of sample data the cut may use
    bool bDecoded = false;     // read through the sound library
    // Reading from any frame costs little, so that parts of the audio may be
    // read side by side (a WAV file; FLAC and the uncompressed formats, not
    // the lossy ones, whose seeks decode their way to the frame).
    bool bSeeksWell = true;
};

// A failure and the reasons behind it: the system's error code (0 when
// none) and the library's words (empty when it gave none).
struct SSampleFailure {
    SSampleFailure() = default;
    SSampleFailure(EClipError e, int nSystem = 0) : eError(e), nSystemError(nSystem) {}

    EClipError eError = EClipError::None;
    int nSystemError = 0;
    std::string strReason;
};

class CSourceSamples {
public:
    CSourceSamples();
    ~CSourceSamples();
    CSourceSamples(const CSourceSamples&) = delete;
    CSourceSamples& operator=(const CSourceSamples&) = delete;

    // Opens the source, finds where its samples lie (a WAV file by the
    // engine's own reader, by the same rules as the cut; any other through
    // the library) and stands at the first sample byte. pCancel as for
    // OpenWaveSource.
    SSampleFailure OpenSource(const CSourcePath& source, SSampleLayout& layout,
                              const std::atomic<bool>* pCancel = nullptr);
    // Opens the source again for its samples as OpenSource found them.
    SSampleFailure Open(const CSourcePath& source, const SSampleLayout& layout);

    // Moves to a byte of the sample data (a frame's first byte).
    bool Seek(uint64_t qwPos);
    // Up to n bytes from the position, in place until the next call; fewer
    // only at the end of the file, -1 on a failure (Failure() says why).
    int64_t ReadView(uint8_t*& pData, size_t n);
    // n bytes from the position into pDst: fewer only at the end of the
    // file, -1 on a failure.
    int64_t Read(uint8_t* pDst, size_t n);
    // n bytes from the byte qwPos of the sample data on into pDst, as Read
    // gives them; for a WAV file without filling the buffer past them, for
    // small parts read far apart.
    int64_t ReadAt(uint64_t qwPos, uint8_t* pDst, size_t n);
    // False when the library's decoder met a broken part on the way, which
    // it goes on past with audio of its own making (Failure() says where).
    bool DecodedIntact();
    // The failure of the last call with its reasons; a failed read of the
    // library's is the file's breaking off, as the cut says.
    SSampleFailure Failure(EClipError eError) const;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_p;
};
