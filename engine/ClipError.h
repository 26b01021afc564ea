// SPDX-License-Identifier: MIT
#pragma once
// The clipper's failures and the texts the user sees for them.

#include <string>

enum class EClipError {
    None,              // no failure yet
    LengthBelowZones,  // the times: the four zones are longer than the length
    PathTooLong,       // a source or destination path longer than the system takes
    Open,              // the source cannot be opened
    NotWave,           // no RIFF form "WAVE"
    NoFmt,             // no "fmt " chunk in it
    ReadFmt,           // the "fmt " body cannot be read whole
    NoData,            // no "data" chunk after the "fmt " chunk
    Unsupported,       // a sample format the envelope cannot shape
    TooLarge,          // the new file would pass even the RF64 form's 64-bit sizes
    Create,            // the destination cannot be created
    Write,             // writing the destination failed
    Read,              // reading the sample data failed
    SourceChanged,     // the source came up short of the size it had at the start (cut short meanwhile)
    SoundRefused,      // the sound library refused the source (its reason goes with it)
    SoundDamaged,      // the source's audio breaks off, or it gives no length
    SoundWrite,        // the sound library refused to write the new file in the format asked
    Stopped,           // the host stopped the cut (no message: the user asked)
};

// The message for a failure; empty for None and Stopped.
std::string ClipErrorText(EClipError eError);
