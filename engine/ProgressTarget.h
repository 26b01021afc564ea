#pragma once
// What a cut tells the one who shows its progress: bytes done against bytes
// total, and a call to show them at once.

#include <cstdint>

class CProgressTarget {
public:
    virtual ~CProgressTarget() = default;
    // Redraw from m_nBytesDone and m_nBytesTotal before returning.
    virtual void UpdateProgress() = 0;

    int64_t m_nBytesDone = 0;
    int64_t m_nBytesTotal = 0;  // 0: no cut going on
};
