// SPDX-License-Identifier: MIT
// A part of a file read straight at its offset, past the reader's buffer:
// the bytes asked for, where the buffer holds some of them already too, and
// the reads after it going on from its end.

#include "platform/FileReader.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

TEST(FileReader, APartReadAtItsOffsetGivesItsBytesAndTheReadsAfterItGoOnFromItsEnd) {
    constexpr size_t kSize = 3 * CFileReader::kBufferSize + 123;
    Bytes file(kSize);
    for (size_t i = 0; i < kSize; ++i)
        file[i] = static_cast<uint8_t>(i * 7 + i / 251);
    CTempDir dir;
    WriteBytes(dir / "f", file);
    const struct {
        const char* pszWhat;
        size_t nViewFirst;  // a view read first, filling the buffer from there (none where kSize)
        size_t nAt, nBytes;
        size_t nGot;  // the bytes given
    } cases[] = {
        {"nothing read before", kSize, 1000, 5000, 5000},
        {"all of them held by the buffer", 0, 100, 5000, 5000},
        {"the first of them held by the buffer", 0, CFileReader::kBufferSize - 10, 5000, 5000},
        {"before what the buffer holds", CFileReader::kBufferSize, 10, 5000, 5000},
        {"more than a buffer", kSize, 3, 2 * CFileReader::kBufferSize + 1, 2 * CFileReader::kBufferSize + 1},
        {"up to the end and past it", kSize, kSize - 100, 5000, 100},
    };
    for (const auto& c : cases) {
        CFileReader reader;
        ASSERT_TRUE(reader.Open(dir / "f")) << c.pszWhat;
        uint8_t* pView = nullptr;
        if (c.nViewFirst < kSize) {
            ASSERT_TRUE(reader.Seek(c.nViewFirst)) << c.pszWhat;
            ASSERT_EQ(reader.ReadView(pView, 16), 16) << c.pszWhat;
        }
        std::vector<uint8_t> got(c.nBytes);
        ASSERT_EQ(reader.ReadAt(c.nAt, got.data(), c.nBytes), static_cast<int64_t>(c.nGot)) << c.pszWhat;
        got.resize(c.nGot);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), file.begin() + static_cast<std::ptrdiff_t>(c.nAt))) << c.pszWhat;
        // On from where it ended.
        const size_t nNext = c.nAt + c.nGot;
        EXPECT_EQ(reader.Tell(), nNext) << c.pszWhat;
        const int64_t n = reader.ReadView(pView, 64);
        ASSERT_EQ(n, static_cast<int64_t>(std::min<size_t>(64, kSize - nNext))) << c.pszWhat;
        EXPECT_TRUE(std::equal(pView, pView + n, file.begin() + static_cast<std::ptrdiff_t>(nNext))) << c.pszWhat;
    }
}

}  // namespace
