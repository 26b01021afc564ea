// SPDX-License-Identifier: MIT
#pragma once
// Summaries kept for the files last looked at, so that going back to a file
// costs nothing; a file that changed (another size or modification time) is
// read again. Safe to use from several threads.

#include "preview/FileStamp.h"
#include "preview/WaveSummary.h"

#include <cstddef>
#include <list>
#include <mutex>
#include <string>

class CSummaryCache {
public:
    explicit CSummaryCache(size_t nFiles = 8) : m_nFiles(nFiles) {}

    // The summary of strPath in nColumns columns: the kept one while the file
    // is unchanged, else read now (see SummarizeWave) and kept when done.
    SSummaryResult Get(const std::string& strPath, int nColumns, const std::atomic<bool>& bCancel);

    // Summaries read, not found kept, since the cache was made.
    int Reads() const;

private:
    struct SKey {
        std::string strPath;
        int nColumns = 0;
        SFileStamp stamp;
        bool operator==(const SKey& o) const {
            return strPath == o.strPath && nColumns == o.nColumns && stamp == o.stamp;
        }
    };
    struct SEntry {
        SKey key;
        std::shared_ptr<const SWaveSummary> summary;
    };

    mutable std::mutex m_mutex;
    size_t m_nFiles;
    std::list<SEntry> m_entries;  // the last used first
    int m_nReads = 0;
};
