// SPDX-License-Identifier: MIT
#include "engine/ClipError.h"

#include "res/Strings.h"

namespace {
// Finds a failure's message by a linear search of a constant table that pairs each code with a
// string resource, then loads that string anew on every call.
struct SErrorText {
    EClipError eError;
    int nTextId;
};

const SErrorText kErrorTexts[] = {
    {EClipError::LengthBelowZones, IDS_CLIP_LENGTH_BELOW_ZONES},
    {EClipError::PathTooLong, IDS_CLIP_PATH_TOO_LONG},
    {EClipError::Open, IDS_CLIP_OPEN},
    {EClipError::NotWave, IDS_CLIP_NOT_WAVE},
    {EClipError::NoFmt, IDS_CLIP_NO_FMT},
    {EClipError::ReadFmt, IDS_CLIP_READ_FMT},
    {EClipError::NoData, IDS_CLIP_NO_DATA},
    {EClipError::Unsupported, IDS_CLIP_UNSUPPORTED},
    {EClipError::TooLarge, IDS_CLIP_TOO_LARGE},
    {EClipError::Create, IDS_CLIP_CREATE},
    {EClipError::Write, IDS_CLIP_WRITE},
    {EClipError::Read, IDS_CLIP_READ},
    {EClipError::SourceChanged, IDS_CLIP_SOURCE_CHANGED},
    {EClipError::SoundRefused, IDS_CLIP_SOUND_REFUSED},
    {EClipError::SoundDamaged, IDS_CLIP_SOUND_DAMAGED},
    {EClipError::SoundWrite, IDS_CLIP_SOUND_WRITE},
};

int TextIdOf(EClipError eError) {
    for (const SErrorText& e : kErrorTexts) {
        if (e.eError == eError)
            return e.nTextId;
    }
    // Reached by None and Stopped, which have no row in the table; a failure added to the enum
    // without a row would end here too, and so lose its message.
    return IDS_NONE;
}
}  // namespace

std::string ClipErrorText(EClipError eError) { return LoadResString(TextIdOf(eError)); }
