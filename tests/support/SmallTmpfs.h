// SPDX-License-Identifier: MIT
#pragma once
// A small file system of its own for tests of a full disk: a tmpfs mounted on
// a fresh folder and unmounted when the object goes. Mounting needs root;
// where it cannot be done, WhyNot says why and the test skips.

#include "support/WavFixture.h"

#include <cstdint>
#include <string>
#include <vector>

class CSmallTmpfs {
public:
    explicit CSmallTmpfs(size_t nBytes);
    ~CSmallTmpfs();
    CSmallTmpfs(const CSmallTmpfs&) = delete;
    CSmallTmpfs& operator=(const CSmallTmpfs&) = delete;

    bool IsMounted() const { return m_bMounted; }
    const std::string& WhyNot() const { return m_strWhyNot; }
    const std::string& Path() const { return m_dir.Path(); }
    std::string operator/(const std::string& strName) const { return m_dir / strName; }
    std::vector<std::string> List() const { return m_dir.List(); }

    // Mounts it again read-only: nobody, root included, may change it then.
    bool MakeReadOnly();

    // Writes strName until the file system has no byte left.
    bool FillUp(const std::string& strName) const;
    uint64_t FreeBytes() const;

private:
    CTempDir m_dir;
    bool m_bMounted = false;
    std::string m_strWhyNot;
};
