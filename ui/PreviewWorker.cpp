// SPDX-License-Identifier: MIT
#include "ui/SummaryWorker.h"

#include "preview/SummaryCache.h"

namespace {

SummarizeFn& InUse() {
    // One cache serves all workers; being static, it needs no capture.
    static CSummaryCache cache;
    static SummarizeFn fn = [](const std::string& strPath, int nColumns, const std::atomic<bool>& bCancel) {
        return cache.Get(strPath, nColumns, bCancel);
    };
    return fn;
}

}  // namespace

const SummarizeFn& PreviewSummarizer() { return InUse(); }

// The former function is saved before it is replaced and comes back in the destructor, so scopes
// must end in reverse order.
CSummarizerScope::CSummarizerScope(SummarizeFn fn) : m_previous(InUse()) { InUse() = std::move(fn); }

CSummarizerScope::~CSummarizerScope() { InUse() = std::move(m_previous); }

CSummaryWorker::~CSummaryWorker() { Cancel(); }

void CSummaryWorker::Start(const std::string& strPath, int nColumns, DoneFn onDone) {
    // Assigning to a thread that is still joinable would end the program, so the old job is joined
    // first.
    Cancel();
    m_pCancel = std::make_shared<std::atomic<bool>>(false);
    const unsigned nJob = ++m_nJob;
    m_bBusy = true;
    // The thread holds its own copy of the function and flag, whatever is set later.
    m_thread = std::thread([this, pCancel = m_pCancel, fn = PreviewSummarizer(), strPath, nColumns, nJob,
                            onDone = std::move(onDone)] {
        SSummaryResult result = fn(strPath, nColumns, *pCancel);
        // Posted to this object: dropped with it if it is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, nJob, onDone, result = std::move(result)] {
                // Drops a result already queued when its job was cancelled or replaced.
                if (nJob != m_nJob)
                    return;
                m_bBusy = false;
                onDone(result);
            },
            Qt::QueuedConnection);
    });
}

void CSummaryWorker::Cancel() {
    ++m_nJob;
    m_bBusy = false;
    if (m_pCancel)
        *m_pCancel = true;
    // Blocks until the function returns, so the thread never outlives this object.
    if (m_thread.joinable())
        m_thread.join();
}
