// SPDX-License-Identifier: MIT
#include "settings/WindowPlace.h"

#include <algorithm>
#include <cstdint>

namespace {

// The arithmetic runs in 64 bits: a damaged settings file may hold corners
// near the ends of the 32-bit range, and the sums must not overflow. Every
// result for a window of real size is pulled onto the desktop, so it fits
// 32 bits again.
struct SWideRect {
    int64_t left, top, right, bottom;
};

void ShiftBy(SWideRect& rc, int64_t dx, int64_t dy) {
    rc.left += dx;
    rc.right += dx;
    rc.top += dy;
    rc.bottom += dy;
}

SRect Narrow(const SWideRect& rc) {
    return {static_cast<int32_t>(rc.left), static_cast<int32_t>(rc.top), static_cast<int32_t>(rc.right),
            static_cast<int32_t>(rc.bottom)};
}

}  // namespace

bool IsNoPlace(const SRect& rc) { return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0; }

std::optional<SRect> PlaceRestoredWindow(const SRect& rcStored, const SRect& rcWindow,
                                         const SRect& rcDesktop) {
    if (IsNoPlace(rcStored))
        return std::nullopt;
    int64_t nWidth = int64_t{rcWindow.right} - rcWindow.left;
    int64_t nHeight = int64_t{rcWindow.bottom} - rcWindow.top;
    SWideRect rc{rcStored.left, rcStored.top, rcStored.left + nWidth, rcStored.top + nHeight};
    if (rc.top < 0)
        ShiftBy(rc, 0, -rc.top);
    if (rc.left < 0)
        ShiftBy(rc, -rc.left, 0);
    if (rc.bottom > rcDesktop.bottom)
        ShiftBy(rc, 0, rcDesktop.bottom - rc.bottom);
    if (rc.right > rcDesktop.right)
        ShiftBy(rc, rcDesktop.right - rc.right, 0);
    return Narrow(rc);
}

SRect PlaceCentredWindow(const SRect& rcFrame, const SRect& rcScreen, const SRect& rcWork) {
    const int64_t nWidth = int64_t{rcFrame.right} - rcFrame.left;
    const int64_t nHeight = int64_t{rcFrame.bottom} - rcFrame.top;
    int64_t x = rcScreen.left + (int64_t{rcScreen.right} - rcScreen.left - nWidth) / 2;
    int64_t y = rcScreen.top + (int64_t{rcScreen.bottom} - rcScreen.top - nHeight) / 2;
    x = std::max(std::min(x, rcWork.right - nWidth), int64_t{rcWork.left});
    y = std::max(std::min(y, rcWork.bottom - nHeight), int64_t{rcWork.top});
    return Narrow(SWideRect{x, y, x + nWidth, y + nHeight});
}
