// SPDX-License-Identifier: MIT
#pragma once
// Where a remembered window reopens.

#include <optional>

#include "settings/Rect.h"

// All four values zero: no place is remembered.
bool IsNoPlace(const SRect& rc);

// The normal rectangle for a window of the size of rcWindow that reopens at the
// top-left corner of rcStored, pulled back onto the primary screen rcDesktop:
// top and left first to 0, then bottom and right back to the desktop's. A
// window larger than the desktop thus keeps its bottom-right on the desktop.
// Nothing when rcStored remembers no place: the window is then centred.
std::optional<SRect> PlaceRestoredWindow(const SRect& rcStored, const SRect& rcWindow,
                                         const SRect& rcDesktop);

// The frame of the size of rcFrame centred on rcScreen and then moved inside
// the work area rcWork (the screen less its panels): right and bottom edges
// in first, then left and top, so that a frame larger than the work area
// keeps its title bar inside it, within the user's reach.
SRect PlaceCentredWindow(const SRect& rcFrame, const SRect& rcScreen, const SRect& rcWork);
