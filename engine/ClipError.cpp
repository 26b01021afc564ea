// SPDX-License-Identifier: MIT
#include "engine/ClipError.h"

namespace {
struct SErrorText {
    EClipError eError;
    const char* pszText;
};

const SErrorText kErrorTexts[] = {
    {EClipError::LengthBelowZones, "WaveLength < (HeadBlank + Fade-in + Fade-out + TailBlank)"},
    {EClipError::PathTooLong,
     "The filename should not be longer than 4096 bytes, including the terminating NULL character."},
    {EClipError::Open, "Failed to open file."},
    {EClipError::NotWave, "Not a waveform-audio file."},
    {EClipError::NoFmt, "Unable to locate 'fmt' chunk."},
    {EClipError::ReadFmt, "Error reading 'fmt' chunk."},
    {EClipError::NoData, "Unable to locate 'data' chunk."},
    {EClipError::Unsupported, "Unsupported wave format."},
    {EClipError::TooLarge, "The new wave file would exceed 4 GB."},
    {EClipError::Create, "wavefile create error. bad filename?"},
    {EClipError::Write, "error of wavefile writing."},
    {EClipError::Read, "Error of reading wavefile."},
};
}  // namespace

const char* ClipErrorText(EClipError eError) {
    for (const SErrorText& e : kErrorTexts) {
        if (e.eError == eError)
            return e.pszText;
    }
    return "";
}
