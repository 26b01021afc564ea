// SPDX-License-Identifier: MIT
#include "batch/CutPool.h"

#include "engine/ProgressTarget.h"
#include "res/Strings.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <utility>

// One thread's clipper, and the bytes of its cut under way where the run's
// thread can read them at any moment.
class CCutPool::CWorker : public CProgressTarget {
public:
    CWorker(const SCutTimes& times, const SClipOutput& output) : m_clipper(this) {
        m_clipper.SetTimes(times);
        m_clipper.SetOutput(output);
        // The clipper holds the folder's flush back until Serve fetches it with TakeFolderFlush
        // after the cut.
        m_clipper.LeaveFolderFlush(true);
    }

    void LeaveFolderFlush(bool bLeave) { m_clipper.LeaveFolderFlush(bLeave); }
    CFolderFlush TakeFolderFlush() { return m_clipper.TakeFolderFlush(); }

    // Runs on a cutting thread. The job moves into the outcome only after the try block, so a cut
    // that ran out of memory also carries its nIndex back, by which TakeFinished releases its
    // files.
    SCutOutcome Cut(SCutJob job) {
        SCutOutcome outcome;
        try {
            outcome.nResult = m_clipper.Cut(job.source, job.strDest);
            if (outcome.nResult != 0) {
                outcome.strErrorText = m_clipper.GetErrorText();
                outcome.nSystemError = m_clipper.GetSystemError();
            }
            outcome.extent = m_clipper.GetSegmentExtent();
        } catch (const std::bad_alloc&) {
            // Nothing may leave the thread: the cut fails as a file does, its
            // unfinished file removed on the way out of it.
            outcome.nResult = 1;
            outcome.strErrorText = LoadResString(IDS_OUT_OF_MEMORY);
        }
        outcome.job = std::move(job);
        // Back to zero, so that an idle worker adds nothing to BytesUnderWay.
        m_nShownDone.store(0);
        m_nShownTotal.store(0);
        return outcome;
    }

    // Copies the plain counters into atomics, since the run's thread reads while the cut goes on.
    void UpdateProgress() override {
        m_nShownDone.store(m_nBytesDone);
        m_nShownTotal.store(m_nBytesTotal);
    }

    std::atomic<int64_t> m_nShownDone{0};
    std::atomic<int64_t> m_nShownTotal{0};

private:
    CWaveClipper m_clipper;
};

CCutPool::CCutPool(const SCutTimes& times, int nThreads, const SClipOutput& output) {
    for (int i = 0; i < nThreads; ++i)
        m_workers.push_back(std::make_unique<CWorker>(times, output));
    try {
        m_flusher = std::thread(&CCutPool::FlushFolders, this);
        for (auto& pWorker : m_workers)
            m_threads.emplace_back(&CCutPool::Serve, this, std::ref(*pWorker));
    } catch (const std::system_error&) {
        // The system gives no more threads: the pool works with those it has,
        // and without the flushing thread each cut flushes its own folder.
        if (!m_flusher.joinable())
            for (auto& pWorker : m_workers)
                pWorker->LeaveFolderFlush(false);
        // Threads start in worker order, so the workers dropped here are those without one: with 8
        // asked for and the sixth refused, 5 remain and HasRoom counts against 5.
        m_workers.resize(m_threads.size());
    }
}

// The order matters: the cutting threads are joined before m_bCutsOver is set, so the flushing
// thread cannot leave while a cut may still hand it a folder. Outcomes nobody took are dropped
// with the pool.
CCutPool::~CCutPool() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bClosing = true;
        m_jobs.clear();  // not started: nothing of them is on the disk
    }
    m_jobReady.notify_all();
    for (std::thread& t : m_threads)
        t.join();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bCutsOver = true;
    }
    m_unflushedReady.notify_one();
    if (m_flusher.joinable())
        m_flusher.join();
}

bool CCutPool::CanStart(const CCutFiles& files) const {
    if (!HasRoom())
        return false;
    for (const auto& [nIndex, filesUnderWay] : m_filesUnderWay) {
        if (files.Shares(filesUnderWay))
            return false;
    }
    return true;
}

void CCutPool::Start(SCutJob job, CCutFiles files) {
    // Filed before the job is moved away, as nIndex is the key. No lock is needed: the cutting
    // threads do not touch this map.
    m_filesUnderWay[job.nIndex] = std::move(files);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_jobs.push_back(std::move(job));
    }
    ++m_nUnderWay;
    m_jobReady.notify_one();
}

// Returns empty when the wait runs out or nothing is under way. The first finished cut ends the
// wait, but everything finished by then is taken.
std::vector<SCutOutcome> CCutPool::TakeFinished(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_finished.empty() && m_nUnderWay > 0)
        m_cutFinished.wait_for(lock, wait, [this] { return !m_finished.empty(); });
    std::vector<SCutOutcome> finished;
    finished.swap(m_finished);
    // A cut gives up its room and its files here, not when its thread is done, so CanStart holds
    // back a cut that shares a file until the run has this outcome in hand.
    m_nUnderWay -= finished.size();
    for (const SCutOutcome& cut : finished)
        m_filesUnderWay.erase(cut.job.nIndex);
    return finished;
}

void CCutPool::BytesUnderWay(int64_t& nDone, int64_t& nTotal) const {
    nDone = nTotal = 0;
    for (const auto& pWorker : m_workers) {
        // Read done first: a cut that starts in between never shows more done than total.
        const int64_t nWorkerDone = pWorker->m_nShownDone.load();
        nDone += nWorkerDone;
        // UpdateProgress stores done before total, so a read between the two can find 4096 done of
        // 0; the larger value makes that 4096 of 4096.
        nTotal += std::max(pWorker->m_nShownTotal.load(), nWorkerDone);
    }
}

void CCutPool::Serve(CWorker& worker) {
    for (;;) {
        SCutJob job;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_jobReady.wait(lock, [this] { return m_bClosing || !m_jobs.empty(); });
            // An empty queue past the wait means the pool is closing. A job already taken is cut
            // to its end first.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        SCutOutcome outcome = worker.Cut(std::move(job));
        CFolderFlush flush = worker.TakeFolderFlush();
        // Asked before the flush is moved into the queue, as the answer also picks which thread to
        // wake.
        const bool bPending = flush.Pending();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (bPending)
                m_unflushed.push_back({std::move(outcome), std::move(flush)});
            else
                m_finished.push_back(std::move(outcome));
        }
        if (bPending)
            m_unflushedReady.notify_one();
        else
            m_cutFinished.notify_one();
    }
}

// Takes whatever has gathered as one batch and works on it unlocked, so cuts that end meanwhile
// form the next batch. It leaves only once the cuts are over and nothing is queued, so the last
// batch is flushed too.
void CCutPool::FlushFolders() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_unflushedReady.wait(lock, [this] { return !m_unflushed.empty() || m_bCutsOver; });
        if (m_unflushed.empty())
            return;
        std::vector<SUnflushed> batch;
        batch.swap(m_unflushed);
        lock.unlock();
        // One flush per folder: it began after every rename of the batch.
        std::vector<SFileId> flushed;
        // Two files in one folder and a third in another take two flushes. A cut whose folder has
        // no id is flushed by itself.
        for (SUnflushed& cut : batch) {
            const std::optional<SFileId> folder = cut.flush.Folder();
            if (folder && std::find(flushed.begin(), flushed.end(), *folder) != flushed.end()) {
                cut.flush.Covered();
                continue;
            }
            cut.flush.Flush();
            if (folder)
                flushed.push_back(*folder);
        }
        lock.lock();
        // Outcomes are handed over only after the whole batch is flushed; one wake-up is enough,
        // as TakeFinished takes them all.
        for (SUnflushed& cut : batch)
            m_finished.push_back(std::move(cut.outcome));
        m_cutFinished.notify_one();
    }
}
