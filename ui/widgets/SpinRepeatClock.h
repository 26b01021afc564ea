// SPDX-License-Identifier: MIT
#pragma once
// Time as a held arrow sees it, and the one pending repeat tick. The window
// uses the system clock and a timer; tests step a clock by hand.

#include <cstdint>
#include <functional>

class ISpinRepeatClock {
public:
    virtual ~ISpinRepeatClock() = default;
    virtual int64_t NowMs() const = 0;
    // Calls onTick once, nDelayMs from now, replacing any tick still pending.
    virtual void ScheduleTick(int nDelayMs, std::function<void()> onTick) = 0;
    virtual void CancelTick() = 0;
};
