// SPDX-License-Identifier: MIT
#pragma once
// The path of a source file under the rules every reader of sources keeps
// (the cut, the preview, the tool's list): the text as given resolved once by
// the trailing-space rule, then held as it is, so that all of them read the
// same file.

#include "platform/Folders.h"
#include "platform/TrailingSpace.h"

#include <string>

class CSourcePath {
public:
    CSourcePath() = default;
    // strGiven as a list, a command line or a caller holds it. Not explicit:
    // any path text becomes a source path by the one rule.
    CSourcePath(const std::string& strGiven) : m_strPath(TrimPathTrailingSpace(strGiven)) {}

    const std::string& Path() const { return m_strPath; }
    // White space alone: no path at all.
    bool IsBlank() const { return m_strPath.empty(); }
    // Longer than the system takes: no file can be opened by it.
    bool IsTooLong() const { return m_strPath.size() > kMaxPathBytes; }

private:
    std::string m_strPath;
};
