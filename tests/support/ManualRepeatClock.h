// SPDX-License-Identifier: MIT
#pragma once
// A repeat clock that moves only when a test says so: Advance fires every
// tick that falls due on the way, in time order.

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/widgets/SpinRepeatClock.h"

class CManualRepeatClock : public ISpinRepeatClock {
public:
    int64_t NowMs() const override { return m_nNowMs; }
    void ScheduleTick(int nDelayMs, std::function<void()> onTick) override {
        m_nDueMs = m_nNowMs + nDelayMs;
        m_onTick = std::move(onTick);
    }
    void CancelTick() override {
        m_nDueMs.reset();
        m_onTick = nullptr;
    }

    void Advance(int64_t nMs) {
        int64_t nEndMs = m_nNowMs + nMs;
        while (m_nDueMs && *m_nDueMs <= nEndMs) {
            m_nNowMs = *m_nDueMs;
            std::function<void()> onTick = std::move(m_onTick);
            CancelTick();
            onTick();
        }
        m_nNowMs = nEndMs;
    }
    bool HasTick() const { return m_nDueMs.has_value(); }

private:
    int64_t m_nNowMs = 0;
    std::optional<int64_t> m_nDueMs;
    std::function<void()> m_onTick;
};
