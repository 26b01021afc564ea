// SPDX-License-Identifier: MIT
#pragma once
// The files a cut reads and writes, as the system knows them when asked: the
// folder and each name in it, and the files behind the names (links
// followed). Two cuts that share one are never under way at the same time
// (CCutPool), so that each finds the other's files as a run one by one would:
// another source's output in place, its own source not yet replaced.

#include <set>
#include <string>
#include <sys/types.h>
#include <tuple>

class CCutFiles {
public:
    CCutFiles() = default;
    // Every name a link at either path leads through counts, also one where
    // nothing is yet: another cut's output may be about to appear there.
    CCutFiles(const std::string& strSource, const std::string& strDest);

    bool Shares(const CCutFiles& other) const;

private:
    using FileKey = std::tuple<dev_t, ino_t, std::string>;  // a file (no name), or a folder and a name in it
    std::set<FileKey> m_keys;
};
