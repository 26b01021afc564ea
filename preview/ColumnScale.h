// SPDX-License-Identifier: MIT
#pragma once
// The frames a picture shows, [First(), End()) of its source, spread over its
// pixel columns: column c holds the frames from FirstFrame(c) up to
// FirstFrame(c + 1), as evenly as whole frames allow. The whole source is the
// view from frame 0 to its end. Everything that turns a picture's x into a
// place in the source, or back, goes through here, so that the waveform, the
// zones, the handles and the play cursor agree to the pixel.

#include <cstdint>

class CColumnScale {
public:
    CColumnScale(uint64_t nFrames, int nColumns) : CColumnScale(0, nFrames, nColumns) {}
    CColumnScale(uint64_t nFirst, uint64_t nEnd, int nColumns)
        : m_nFirst(nFirst), m_nFrames(nEnd > nFirst ? nEnd - nFirst : 0), m_nColumns(nColumns > 0 ? nColumns : 1) {}

    uint64_t First() const { return m_nFirst; }
    uint64_t End() const { return m_nFirst + m_nFrames; }
    // The frames shown.
    uint64_t Frames() const { return m_nFrames; }
    int Columns() const { return m_nColumns; }

    // The first frame of column c, 0 <= c <= Columns() (of column Columns():
    // the end of the frames shown).
    uint64_t FirstFrame(int nColumn) const {
        const auto n = static_cast<unsigned __int128>(nColumn) * m_nFrames + static_cast<unsigned>(m_nColumns) - 1;
        return m_nFirst + static_cast<uint64_t>(n / static_cast<unsigned>(m_nColumns));
    }

    // The column a frame lies in; -1 for a frame before the view, Columns()
    // for one at or past its end.
    int ColumnOf(uint64_t nFrame) const {
        if (nFrame < m_nFirst)
            return -1;
        if (nFrame - m_nFirst >= m_nFrames)
            return m_nColumns;
        return static_cast<int>(static_cast<unsigned __int128>(nFrame - m_nFirst) * static_cast<unsigned>(m_nColumns) /
                                m_nFrames);
    }

    // Where a frame starts, in columns from the left edge, between columns
    // too and outside the view (negative before it): ColumnOf cut down.
    double XOf(uint64_t nFrame) const {
        if (m_nFrames == 0)
            return 0;
        const double dFrames = nFrame >= m_nFirst ? static_cast<double>(nFrame - m_nFirst)
                                                  : -static_cast<double>(m_nFirst - nFrame);
        return dFrames * m_nColumns / static_cast<double>(m_nFrames);
    }

    // The frame drawn in column x (x cut into the picture): the first one
    // the column holds, or where it holds none (fewer frames than columns)
    // the one before, whose value the column shows. End() when there are no
    // frames.
    uint64_t FrameAt(int x) const {
        if (m_nFrames == 0)
            return m_nFirst;
        x = x < 0 ? 0 : x >= m_nColumns ? m_nColumns - 1 : x;
        const uint64_t nFirst = FirstFrame(x), nNext = FirstFrame(x + 1);
        return nFirst < nNext ? nFirst : nNext - 1;
    }

private:
    uint64_t m_nFirst;
    uint64_t m_nFrames;
    int m_nColumns;
};
