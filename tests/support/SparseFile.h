// SPDX-License-Identifier: MIT
#pragma once
// Files of gigabytes that take no room on the disk: sparse files, and an
// in-kernel copy that keeps their holes, so that cuts past 4 GiB write only
// their few real bytes and take a moment.

#include "platform/FileCalls.h"
#include "support/WavFixture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A file of nSize bytes, zero (a hole) but for the pieces, each at its offset.
void WriteSparseFile(const std::string& strPath, uint64_t nSize,
                     const std::vector<std::pair<uint64_t, Bytes>>& pieces);

// A source of 8-bit mono at 1000 Hz whose header holds kEmptyChunkBytes of
// empty chunks (eight zero bytes each, a hole on the disk) between its "fmt "
// and its "data" chunk, in a RIFF form whose size runs to the end of the
// file: the search for "data" walks them all.
constexpr uint64_t kEmptyChunkBytes = uint64_t{4} << 30;
void WriteEmptyChunksSource(const std::string& strPath);

// While it lives, the core's in-kernel copies leave the source's holes as
// holes in the new file, as a file system that shares extents does, and so
// do its writes of nothing but zeros; the bytes read back are the same.
class CHoleKeepingCopy {
public:
    CHoleKeepingCopy();

private:
    CScopedFileCalls m_calls;
};
