// SPDX-License-Identifier: MIT
#include "support/ReadOnlyFolder.h"

#include <sys/stat.h>
#include <unistd.h>

// Gives a test a folder to fill and then seal, by one of two means chosen here from the effective
// user. Exactly one of the two pointers is set for the object's life, and the other methods pick
// their branch by it. Fill the folder before Seal.
CReadOnlyFolder::CReadOnlyFolder() {
    if (::geteuid() == 0)
        m_pTmpfs = std::make_unique<CSmallTmpfs>(64 * 1024);
    else
        m_pDir = std::make_unique<CTempDir>();
}

CReadOnlyFolder::~CReadOnlyFolder() {
    // The folder's own remover needs to write it again.
    if (m_pDir)
        ::chmod(m_pDir->Path().c_str(), 0700);
}

const std::string& CReadOnlyFolder::Path() const { return m_pTmpfs ? m_pTmpfs->Path() : m_pDir->Path(); }

std::vector<std::string> CReadOnlyFolder::List() const { return m_pTmpfs ? m_pTmpfs->List() : m_pDir->List(); }

bool CReadOnlyFolder::Seal() {
    if (m_pDir) {
        if (::chmod(m_pDir->Path().c_str(), 0555) == 0)
            return true;
        m_strWhyNot = "cannot take away the folder's write permission";
        return false;
    }
    // A failed mount shows only here: until then Path names the plain folder under the mount
    // point, and filling it works as usual.
    if (!m_pTmpfs->IsMounted()) {
        m_strWhyNot = "root writes any folder, so a read-only one is a tmpfs, and " + m_pTmpfs->WhyNot();
        return false;
    }
    if (!m_pTmpfs->MakeReadOnly()) {
        m_strWhyNot = "cannot mount the small tmpfs again read-only";
        return false;
    }
    return true;
}
