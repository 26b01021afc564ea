// SPDX-License-Identifier: MIT
#pragma once
// How a time group shows its value: "1 分 30 秒 0 ﾐﾘ秒", or "4 秒 0 ﾐﾘ秒" for a
// group without minutes, as the shown language writes the phrase ("1 min
// 30 s 0 ms" in English). Units are shown as they are set, without carrying.

#include <cstdint>
#include <optional>
#include <string>

std::string FormatTimeText(std::optional<int32_t> nMin, int32_t nSec, int32_t nMs);
