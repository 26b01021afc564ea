// SPDX-License-Identifier: MIT
#pragma once
// Cuts on threads of their own, several at once, for a run that hands them
// out and takes back what each gave on its own thread. Two cuts that read or
// write one file are never under way at once (CCutFiles).

#include "batch/CutFiles.h"
#include "engine/CutTimes.h"
#include "engine/WaveClipper.h"
#include "platform/SourcePath.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SCutJob {
    int nIndex = 0;  // the entry's place in the list: no two cuts under way share one
    CSourcePath source;
    std::string strDest;
};

// What one cut gave, as its clipper left it.
struct SCutOutcome {
    SCutJob job;
    int nResult = 0;  // 0 when the new file is complete
    std::string strErrorText;
    int nSystemError = 0;
    SSegmentExtent extent;
};

class CCutPool {
public:
    // nThreads threads, each with a clipper of its own set to the times; fewer
    // where the system gives no more (Size says how many).
    CCutPool(const SCutTimes& times, int nThreads, const SClipOutput& output = {});
    // The cuts under way finish first: none is left half-written.
    ~CCutPool();
    CCutPool(const CCutPool&) = delete;
    CCutPool& operator=(const CCutPool&) = delete;

    size_t Size() const { return m_workers.size(); }
    bool HasRoom() const { return m_nUnderWay < m_workers.size(); }
    size_t UnderWay() const { return m_nUnderWay; }
    // Room for one more cut, and no cut under way reads or writes one of the
    // files: a cut that shares one waits until that cut is taken back.
    bool CanStart(const CCutFiles& files) const;
    // Only while CanStart(files), files being the job's.
    void Start(SCutJob job, CCutFiles files);
    // The cuts that finished since the last call; waits up to wait for one
    // when none has (and some are under way). A complete file is finished
    // once it and its name are on the disk: the folders are flushed on a
    // thread of their own, once for all the files renamed into a folder
    // while the last flush ran, and the cutting threads go on meanwhile.
    std::vector<SCutOutcome> TakeFinished(std::chrono::milliseconds wait);
    // The bytes of all cuts under way: passed so far, and in all.
    void BytesUnderWay(int64_t& nDone, int64_t& nTotal) const;

private:
    class CWorker;
    void Serve(CWorker& worker);

    // A cut whose file is complete and renamed, its folder not yet flushed.
    struct SUnflushed {
        SCutOutcome outcome;
        CFolderFlush flush;
    };
    void FlushFolders();

    std::vector<std::unique_ptr<CWorker>> m_workers;
    size_t m_nUnderWay = 0;  // started and not taken back; the run's thread alone counts them
    std::map<int, CCutFiles> m_filesUnderWay;  // by the job's entry; the run's thread's too

    std::mutex m_lock;
    std::condition_variable m_jobReady;
    std::condition_variable m_cutFinished;
    std::condition_variable m_unflushedReady;
    std::deque<SCutJob> m_jobs;
    std::vector<SUnflushed> m_unflushed;
    std::vector<SCutOutcome> m_finished;
    bool m_bClosing = false;
    bool m_bCutsOver = false;  // the cutting threads have ended
    std::vector<std::thread> m_threads;
    std::thread m_flusher;
};
