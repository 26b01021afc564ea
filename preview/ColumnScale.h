// SPDX-License-Identifier: MIT
#pragma once
// The frames of a source spread over the pixel columns of its picture: column
// c holds the frames from FirstFrame(c) up to FirstFrame(c + 1), as evenly as
// whole frames allow.

#include <cstdint>

class CColumnScale {
public:
    CColumnScale(uint64_t nFrames, int nColumns) : m_nFrames(nFrames), m_nColumns(nColumns) {}

    uint64_t Frames() const { return m_nFrames; }
    int Columns() const { return m_nColumns; }

    // The first frame of column c (of column Columns(): the end of the frames).
    uint64_t FirstFrame(int nColumn) const {
        const auto n = static_cast<unsigned __int128>(nColumn) * m_nFrames + static_cast<unsigned>(m_nColumns) - 1;
        return static_cast<uint64_t>(n / static_cast<unsigned>(m_nColumns));
    }

    // The column a frame lies in; Columns() for a frame at or past the end.
    int ColumnOf(uint64_t nFrame) const {
        if (nFrame >= m_nFrames)
            return m_nColumns;
        return static_cast<int>(static_cast<unsigned __int128>(nFrame) * static_cast<unsigned>(m_nColumns) / m_nFrames);
    }

private:
    uint64_t m_nFrames;
    int m_nColumns;
};
