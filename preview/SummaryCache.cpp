// SPDX-License-Identifier: MIT
#include "preview/SummaryCache.h"

#include <sys/stat.h>

namespace {

// The file as its folder entry stands now; nothing when there is none (the
// summary then says why).
bool Stamp(const std::string& strPath, int64_t& nSize, int64_t& nMtimeNs) {
    struct stat st {};
    if (::stat(strPath.c_str(), &st) != 0)
        return false;
    nSize = static_cast<int64_t>(st.st_size);
    nMtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

SSummaryResult CSummaryCache::Get(const std::string& strPath, int nColumns, const std::atomic<bool>& bCancel) {
    // Kept under the file the summary reads.
    const CSourcePath source(strPath);
    SKey key{source.Path(), nColumns};
    const bool bStamped = Stamp(source.Path(), key.nSize, key.nMtimeNs);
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
