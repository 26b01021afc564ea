// SPDX-License-Identifier: MIT
#pragma once
// Little-endian fields of files, whatever the host's byte order: RIFF
// headers, format records, samples, the settings image.

#include <cstddef>
#include <cstdint>

// The nBytes bytes at p as an unsigned number, lowest byte first.
template <int nBytes>
uint32_t LoadLe(const uint8_t* p) {
    static_assert(nBytes >= 1 && nBytes <= 4, "up to 32 bits");
    uint32_t u = 0;
    for (int i = 0; i < nBytes; ++i)
        u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return u;
}

// The low nBytes bytes of v at p, lowest byte first.
template <int nBytes>
void StoreLe(uint8_t* p, uint32_t v) {
    static_assert(nBytes >= 1 && nBytes <= 4, "up to 32 bits");
    for (int i = 0; i < nBytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(LoadLe<2>(p)); }
inline uint32_t LoadLe32(const uint8_t* p) { return LoadLe<4>(p); }
inline void StoreLe16(uint8_t* p, uint16_t v) { StoreLe<2>(p, v); }
inline void StoreLe32(uint8_t* p, uint32_t v) { StoreLe<4>(p, v); }
// 64-bit fields as their two 32-bit halves, the low one first.
inline uint64_t LoadLe64(const uint8_t* p) { return LoadLe32(p) | static_cast<uint64_t>(LoadLe32(p + 4)) << 32; }
inline void StoreLe64(uint8_t* p, uint64_t v) {
    StoreLe32(p, static_cast<uint32_t>(v));
    StoreLe32(p + 4, static_cast<uint32_t>(v >> 32));
}
