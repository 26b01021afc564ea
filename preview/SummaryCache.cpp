// SPDX-License-Identifier: MIT
#include "preview/SummaryCache.h"

SSummaryResult CSummaryCache::Get(const std::string& strPath, int nColumns, const std::atomic<bool>& bCancel) {
    // Kept under the file the summary reads.
    const CSourcePath source(strPath);
    // A file without an entry is read, for the summary to say why, and not kept.
    const SKey key{source.Path(), nColumns, StampOf(source.Path())};
    const bool bStamped = key.stamp.IsTaken();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); bStamped && it != m_entries.end(); ++it) {
            if (it->key == key) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                return {ESummaryEnd::Done, EClipError::None, 0, {}, it->summary};
            }
        }
        ++m_nReads;
    }
    SSummaryResult result = SummarizeWave(source, nColumns, bCancel);
    if (result.eEnd != ESummaryEnd::Done || !bStamped)
        return result;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.remove_if([&key](const SEntry& e) { return e.key == key; });  // read twice at once
    m_entries.push_front({key, result.summary});
    if (m_entries.size() > m_nFiles)
        m_entries.pop_back();
    return result;
}

int CSummaryCache::Reads() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nReads;
}
