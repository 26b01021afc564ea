// SPDX-License-Identifier: MIT
#pragma once
// The preview's reading, off the window's thread: one piece of work at a
// time on a thread of its own. A new piece and a Cancel cancel the one under
// way at once, without waiting for it, so that the window never waits for a
// file, whatever it holds; a cancelled piece's result is never handed on.

#include "preview/WaveSummary.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using SummarizeFn = std::function<SSummaryResult(const std::string& strPath, int nColumns,
                                                 const std::atomic<bool>& bCancel)>;

// The summariser the preview uses: the program's kept summaries (see
// CSummaryCache), unless a scope below put another one there.
const SummarizeFn& PreviewSummarizer();

using SummarizeRangeFn =
    std::function<SSummaryResult(const std::string& strPath, int nColumns, uint64_t nFirstFrame, uint64_t nEndFrame,
                                 const SWaveSummary& whole, const std::atomic<bool>& bCancel)>;

// The summariser of the part a zoomed picture shows: read each time, through
// the same reading as the whole source's, from the whole source's block
// peaks where they answer (SummarizeWaveRange).
const SummarizeRangeFn& PreviewRangeSummarizer();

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

class CPreviewWorker : public QObject {
    Q_OBJECT
public:
    // A piece of work: it runs on the worker's thread, looks at bCancel as
    // it goes, and gives back what to do with its result on this object's
    // thread.
    using Work = std::function<std::function<void()>(const std::atomic<bool>& bCancel)>;

    explicit CPreviewWorker(QObject* pParent = nullptr) : QObject(pParent) {}
    // Cancels the work and waits for the thread, which the piece under way
    // leaves within one block of its reading.
    ~CPreviewWorker() override;
    CPreviewWorker(const CPreviewWorker&) = delete;
    CPreviewWorker& operator=(const CPreviewWorker&) = delete;

    // Cancels the piece under way and runs work once the thread is free; its
    // result is handed on unless another Start or a Cancel comes first.
    void Start(Work work);
    void Cancel();
    // A piece was started and its result is not in yet.
    bool IsBusy() const { return m_bBusy; }

private:
    void Run();  // the thread
    void CancelLocked();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Under the mutex: the piece waiting for the thread, its number, the
    // flag of the newest piece, and the worker's end.
    Work m_next;
    unsigned m_nNextJob = 0;
    std::shared_ptr<std::atomic<bool>> m_pCancel;
    bool m_bQuit = false;
    // On this object's thread only.
    unsigned m_nJob = 0;  // the piece whose result is handed on
    bool m_bBusy = false;
    std::thread m_thread;
};
