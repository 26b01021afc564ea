// SPDX-License-Identifier: MIT
// A stream read through the file reader, as a list of names is: a pipe as it
// comes, standard input left open, and why one cannot be read.

#include "platform/FileCalls.h"
#include "platform/FileReader.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(StreamReader, APipeIsReadAsItComesAndStandardInputStaysOpen) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int nSavedInput = ::dup(STDIN_FILENO);
    ASSERT_GE(nSavedInput, 0);
    ASSERT_EQ(::dup2(fds[0], STDIN_FILENO), STDIN_FILENO);
    ::close(fds[0]);
    {
        CFileReader in;
        in.OpenStandardInput();
        ASSERT_EQ(::write(fds[1], "ab\n", 3), 3);
        // The writer is still there: what came is handed out without waiting for more.
        char buf[64];
        EXPECT_EQ(in.ReadSome(buf, sizeof buf), 3);
        EXPECT_EQ(std::string(buf, 3), "ab\n");
        ::close(fds[1]);
        EXPECT_EQ(in.ReadSome(buf, sizeof buf), 0);
        in.Close();
        EXPECT_NE(::fcntl(STDIN_FILENO, F_GETFD), -1) << "standard input was closed";
    }
    ASSERT_EQ(::dup2(nSavedInput, STDIN_FILENO), STDIN_FILENO);
    ::close(nSavedInput);
}

ssize_t InterruptedOnce(int fd, void* p, size_t n) {
    static bool bInterrupted = false;
    if (!bInterrupted) {
        bInterrupted = true;
        errno = EINTR;
        return -1;
    }
    return ::read(fd, p, n);
}

ssize_t FailingRead(int, void*, size_t) {
    errno = EIO;
    return -1;
}

TEST(StreamReader, SaysWhyAStreamCannotBeRead) {
    CTempDir dir;
    WriteBytes(dir / "list", Bytes{'a', '\n'});
    CFileReader in;
    char buf[8];
    EXPECT_FALSE(in.OpenStream(dir / "missing"));
    EXPECT_EQ(in.Error(), ENOENT);
    ASSERT_TRUE(in.OpenStream(dir.Path()));
    EXPECT_EQ(in.ReadSome(buf, sizeof buf), -1);
    EXPECT_EQ(in.Error(), EISDIR);
    {
        SFileCalls calls = FileCalls();
        calls.read = InterruptedOnce;
        CScopedFileCalls scope(calls);
        ASSERT_TRUE(in.OpenStream(dir / "list"));
        EXPECT_EQ(in.ReadSome(buf, sizeof buf), 2) << "an interrupted read is read again";
    }
    {
        SFileCalls calls = FileCalls();
        calls.read = FailingRead;
        CScopedFileCalls scope(calls);
        ASSERT_TRUE(in.OpenStream(dir / "list"));
        EXPECT_EQ(in.ReadSome(buf, sizeof buf), -1);
        EXPECT_EQ(in.Error(), EIO);
    }
}

}  // namespace
