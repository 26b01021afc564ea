// SPDX-License-Identifier: MIT
#pragma once
// A folder that is filled first and then made read-only, the way an installed
// program's folder is to its user. Root may write any folder its mode forbids,
// so as root it is a small tmpfs mounted again read-only; elsewhere its mode
// is taken away. Where neither can be done, WhyNot says why and the test skips.

#include "support/SmallTmpfs.h"
#include "support/WavFixture.h"

#include <memory>
#include <string>
#include <vector>

class CReadOnlyFolder {
public:
    CReadOnlyFolder();
    ~CReadOnlyFolder();
    CReadOnlyFolder(const CReadOnlyFolder&) = delete;
    CReadOnlyFolder& operator=(const CReadOnlyFolder&) = delete;

    // Writable until Seal.
    const std::string& Path() const;
    std::string operator/(const std::string& strName) const { return Path() + "/" + strName; }
    std::vector<std::string> List() const;

    // Makes it read-only; false (see WhyNot) when that cannot be done.
    bool Seal();
    const std::string& WhyNot() const { return m_strWhyNot; }

private:
    std::unique_ptr<CSmallTmpfs> m_pTmpfs;  // root
    std::unique_ptr<CTempDir> m_pDir;       // everybody else
    std::string m_strWhyNot;
};
