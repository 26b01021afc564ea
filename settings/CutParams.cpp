// SPDX-License-Identifier: MIT
#include "settings/CutParams.h"

// Summing through kTimeFields turns the default length, 1 min 30 s, into 90000.
SCutTimes ComputeCutTimes(const CutParamBlock& p) {
    SCutTimes t;
    for (const STimeField& f : kTimeFields)
        t.*f.pTime += static_cast<uint32_t>(p.*f.pField) * kMsPerUnit[f.eUnit];
    return t;
}
