// SPDX-License-Identifier: MIT
#include "ui/preview/PreviewWorker.h"

#include "preview/SummaryCache.h"

namespace {

// Runs pieces of work on one thread and hands their results back to the object's own thread. Start
// stores the newest piece under the mutex and wakes Run, which works without the lock and posts
// the result through Qt's event queue. A cancel flag stops a piece, and a number drops a result
// already posted. The summariser in use is one shared static, which CSummarizerScope swaps.
SummarizeFn& InUse() {
    static CSummaryCache cache;
    static SummarizeFn fn = [](const std::string& strPath, int nColumns, const std::atomic<bool>& bCancel) {
        return cache.Get(strPath, nColumns, bCancel);
    };
    return fn;
}

}  // namespace

const SummarizeFn& PreviewSummarizer() { return InUse(); }

const SummarizeRangeFn& PreviewRangeSummarizer() {
    static const SummarizeRangeFn fn = [](const std::string& strPath, int nColumns, uint64_t nFirstFrame,
                                          uint64_t nEndFrame, const SWaveSummary& whole,
                                          const std::atomic<bool>& bCancel) {
        return SummarizeWaveRange(CSourcePath(strPath), nColumns, nFirstFrame, nEndFrame, bCancel, &whole);
    };
    return fn;
}

// Nested scopes must end in reverse order, as each puts back what it found.
CSummarizerScope::CSummarizerScope(SummarizeFn fn) : m_previous(InUse()) { InUse() = std::move(fn); }

CSummarizerScope::~CSummarizerScope() { InUse() = std::move(m_previous); }

CPreviewWorker::~CPreviewWorker() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        CancelLocked();
        m_bQuit = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void CPreviewWorker::CancelLocked() {
    if (m_pCancel)
        *m_pCancel = true;
    m_next = nullptr;
}

void CPreviewWorker::Start(Work work) {
    const unsigned nJob = ++m_nJob;
    m_bBusy = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        CancelLocked();
        // A new flag for each piece: Run still holds the old one, and setting that back to false
        // would let the cancelled piece go on.
        m_pCancel = std::make_shared<std::atomic<bool>>(false);
        m_next = std::move(work);
        m_nNextJob = nJob;
    }
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_wake.notify_one();
}

void CPreviewWorker::Cancel() {
    ++m_nJob;
    m_bBusy = false;
    std::lock_guard<std::mutex> lock(m_mutex);
    CancelLocked();
}

void CPreviewWorker::Run() {
    for (;;) {
        Work work;
        std::shared_ptr<std::atomic<bool>> pCancel;
        unsigned nJob = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bQuit || m_next; });
            if (m_bQuit)
                return;
            work = std::move(m_next);
            // A moved-from std::function may still be non-empty, which would end the next wait
            // with no new work.
            m_next = nullptr;
            pCancel = m_pCancel;
            nJob = m_nNextJob;
        }
        std::function<void()> onDone = work(*pCancel);
        if (pCancel->load())
            continue;
        // Posted to this object: dropped with it if it is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, nJob, onDone = std::move(onDone)] {
                // Catches a Start or Cancel made after the flag was read: piece 1 is posted, Start
                // makes m_nJob 2, and 1 is dropped while 2 stays busy.
                if (nJob != m_nJob)
                    return;
                // Cleared before onDone, so that a Start made there leaves the worker busy.
                m_bBusy = false;
                onDone();
            },
            Qt::QueuedConnection);
    }
}
