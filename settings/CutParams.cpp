// SPDX-License-Identifier: MIT
#include "settings/CutParams.h"

namespace {
constexpr uint32_t kMsPerUnit[kTimeUnitCount] = {60000u, 1000u, 1u};  // by ETimeUnit
}  // namespace

SCutTimes ComputeCutTimes(const CutParamBlock& p) {
    SCutTimes t;
    for (const STimeField& f : kTimeFields)
        t.*f.pTime += static_cast<uint32_t>(p.*f.pField) * kMsPerUnit[f.eUnit];
    return t;
}
