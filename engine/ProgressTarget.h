// SPDX-License-Identifier: MIT
#pragma once
// What a cut tells the one who shows its progress: bytes done against bytes
// total, and a call to show them at once; and where it asks whether to stop.

#include <cstdint>

class CProgressTarget {
public:
    virtual ~CProgressTarget() = default;

    // Called synchronously from inside a run: the run does not return to an
    // event loop between calls, so whatever is shown must be drawn before
    // this returns. A host may skip the repaint when nothing it shows would
    // change (the same label, the same share of the bar); the last call of a
    // file (done equal to total) and the call that clears the bar (total 0)
    // always change what is shown.
    virtual void UpdateProgress() = 0;

    // Asked between two pieces of a cut, every few milliseconds while it
    // writes, and by the batch between two files: a host that shows the run
    // may handle what is pending here. True stops the cut at once: the new
    // file is removed and an older one at its name stays as it was.
    virtual bool ShouldStop() { return false; }

    // The bytes of the current segment passed so far, from 0 up to the total
    // and never above it.
    int64_t m_nBytesDone = 0;
    // What the segment will take from the source; 0 when no cut is going on,
    // and for a segment that starts past the end of the data.
    int64_t m_nBytesTotal = 0;
};
