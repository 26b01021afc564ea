// SPDX-License-Identifier: MIT
#pragma once
// A source WAV file opened for its sample data: the RIFF (or RF64) form, its
// format record and where its audio lies, under the rules every reader of
// sources keeps, so that the cut and whoever else reads a source (the
// preview) accept the same files and refuse the others with the same message.

#include "engine/ClipError.h"
#include "engine/Riff.h"
#include "engine/WaveFormat.h"
#include "platform/SourcePath.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct SWaveSource {
    CRiffReader reader;  // at the first byte of the sample data once open
    std::vector<uint8_t> fmtBody;
    SWaveFormat fmt;
    // File offset of the first byte of the sample data.
    uint64_t nDataOffset = 0;
    // The sample data a reader may use: the "data" chunk as far as the file
    // holds it, up to its last whole frame, so that no new file ends on a
    // partial frame.
    uint64_t nAudioBytes = 0;
};

// Opens the source and finds its format and sample data. None, or the failure
// with the system's error code behind it (0 when there was none, as for a
// damaged file). A set pCancel ends the walk over the header's chunks
// before its next chunk, with Stopped.
EClipError OpenWaveSource(const CSourcePath& source, SWaveSource& src, int& nSystemError,
                          const std::atomic<bool>* pCancel = nullptr);
