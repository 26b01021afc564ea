// SPDX-License-Identifier: MIT
#include "ui/TimeText.h"

#include "res/Strings.h"

// Joins numbers and their unit words with single spaces; without minutes the text starts at the
// seconds, and zeros are still written.
std::string FormatTimeText(std::optional<int32_t> nMin, int32_t nSec, int32_t nMs) {
    std::string strText;
    if (nMin)
        strText += std::to_string(*nMin) + " " + LoadResString(IDS_MINUTES) + " ";
    strText += std::to_string(nSec) + " " + LoadResString(IDS_SECONDS) + " ";
    strText += std::to_string(nMs) + " " + LoadResString(IDS_MILLISECONDS);
    return strText;
}
