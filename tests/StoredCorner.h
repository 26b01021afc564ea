// SPDX-License-Identifier: MIT
#pragma once
// Where a program folder's settings file has a window: read back as the
// program reads it, but onto a desktop far larger than any stored place, so
// that the stored corner comes back as it is.

#include <QPoint>

#include <optional>
#include <string>

#include "settings/SnipSettings.h"
#include "settings/WindowPlace.h"

// The top-left corner of dialog nDialogId's frame; (-1, -1) when none is stored.
inline QPoint StoredCorner(const std::string& strProgramFolder, int nDialogId) {
    const SRect rcWindow{0, 0, 1, 1};
    const SRect rcHugeDesktop{-100000, -100000, 100000, 100000};
    const std::optional<SRect> rc =
        CSnipSettings(strProgramFolder).RestoreWindowPlacement(nDialogId, rcWindow, rcHugeDesktop);
    return rc ? QPoint(rc->left, rc->top) : QPoint(-1, -1);
}
