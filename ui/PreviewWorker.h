// SPDX-License-Identifier: MIT
#pragma once
// The preview's summary, read off the window's thread: one at a time, each
// new one and the worker's end cancelling the one under way at once, and
// the result handed back on the window's thread.

#include "preview/WaveSummary.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using SummarizeFn = std::function<SSummaryResult(const std::string& strPath, int nColumns,
                                                 const std::atomic<bool>& bCancel)>;

// The summariser the preview uses: the program's kept summaries (see
// CSummaryCache), unless a scope below put another one there.
const SummarizeFn& PreviewSummarizer();

// Puts a summariser in use for as long as the scope lives (tests).
class CSummarizerScope {
public:
    explicit CSummarizerScope(SummarizeFn fn);
    ~CSummarizerScope();
    CSummarizerScope(const CSummarizerScope&) = delete;
    CSummarizerScope& operator=(const CSummarizerScope&) = delete;

private:
    SummarizeFn m_previous;
};

class CSummaryWorker : public QObject {
    Q_OBJECT
public:
    using DoneFn = std::function<void(const SSummaryResult&)>;

    explicit CSummaryWorker(QObject* pParent = nullptr) : QObject(pParent) {}
    // Cancels the summary under way and waits for its thread.
    ~CSummaryWorker() override;

    // Reads strPath's summary on a thread of its own; onDone runs on this
    // object's thread once it is there, unless another Start or a Cancel
    // came first.
    void Start(const std::string& strPath, int nColumns, DoneFn onDone);
    // Ends the summary under way: the reading stops within one block, and
    // its result is never handed on.
    void Cancel();
    bool IsBusy() const { return m_bBusy; }

private:
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_pCancel;
    unsigned m_nJob = 0;  // the one whose result is handed on
    bool m_bBusy = false;
};
