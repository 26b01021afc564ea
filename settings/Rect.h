// SPDX-License-Identifier: MIT
#pragma once
// A window rectangle in screen pixels, as the settings file keeps it.

#include <cstdint>

struct SRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

inline bool operator==(const SRect& a, const SRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const SRect& a, const SRect& b) { return !(a == b); }
