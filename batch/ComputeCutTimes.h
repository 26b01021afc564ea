// SPDX-License-Identifier: MIT
#pragma once
// The six times of a run, from the fourteen unit values the user set.

#include "engine/CutTimes.h"
#include "settings/CutParams.h"

// Adds up the block's fourteen time values (minutes, seconds, milliseconds)
// in unsigned 32-bit arithmetic; units do not carry, so 75 seconds are simply
// 75 seconds. The replace flag is not read.
SCutTimes ComputeCutTimes(const CutParamBlock& params);
