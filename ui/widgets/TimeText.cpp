// SPDX-License-Identifier: MIT
#include "ui/widgets/TimeText.h"

#include "res/Strings.h"

// Fills the phrase of the shown language, dropping the minutes only when nMin is empty; 0 minutes
// are still written.
std::string FormatTimeText(std::optional<int32_t> nMin, int32_t nSec, int32_t nMs) {
    if (!nMin)
        return LoadResString(IDS_TIME_TEXT_NO_MINUTES, {std::to_string(nSec), std::to_string(nMs)});
    return LoadResString(IDS_TIME_TEXT, {std::to_string(*nMin), std::to_string(nSec), std::to_string(nMs)});
}
