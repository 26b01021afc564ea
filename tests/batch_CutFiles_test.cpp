// SPDX-License-Identifier: MIT
// Which two cuts share a file: by name in one folder, by the file behind
// the name, and through every link on the way, made or not.
#include "batch/CutFiles.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Paths of the cases, below the test's folder; a link's target as written.
struct SLink {
    const char* pszName;
    // A symlink stores this text unchanged, so it resolves from the folder that holds the link:
    // "../c_a.wav" in sub/l.wav leads to c_a.wav in the test's folder. For a hard link it is a
    // path below the test's folder.
    const char* pszTarget;
};

// One row: what is put on the disk, the two cuts A and B, and whether they must count as sharing a
// file.
struct SCase {
    const char* pszWhat;
    std::vector<const char*> files;  // regular files made first
    std::vector<SLink> symlinks;
    std::vector<SLink> hardLinks;  // a second name of a file made
    // The source and output of each cut. They need not exist: an output is on the disk only if the
    // row lists it among its files or links.
    const char* pszSourceA;
    const char* pszDestA;
    const char* pszSourceB;
    const char* pszDestB;
    bool bShare;
};

TEST(CutFilesTest, TwoCutsShareAFileByAnyNameOfIt) {
    // In the chain row, l1.wav leads to l2.wav, then to sub/../c_a.wav, which is the output of A.
    // The two circles differ in what lies on the way: x.wav and y.wav are foreign to a cut of
    // a.wav, but in the last row y.wav is itself the source of A, so passing through it is enough.
    const SCase kCases[] = {
        {"files of their own", {"a.wav", "b.wav"}, {}, {}, "a.wav", "c_a.wav", "b.wav", "c_b.wav", false},
        {"one name in two folders", {"a.wav", "sub/a.wav"}, {}, {}, "a.wav", "c_a.wav", "sub/a.wav",
         "sub/c_a.wav", false},
        {"one source listed twice", {"a.wav"}, {}, {}, "a.wav", "c_a.wav", "a.wav", "c_a.wav", true},
        {"two sources with one output", {"t.wav", "t.aif"}, {}, {}, "t.wav", "c_t.wav", "t.aif", "c_t.wav", true},
        {"a source that is the other's output, not made yet", {"a.wav"}, {}, {}, "a.wav", "c_a.wav", "c_a.wav",
         "c_c_a.wav", true},
        {"a source that is the other's output, made before", {"a.wav", "c_a.wav"}, {}, {}, "a.wav", "c_a.wav",
         "c_a.wav", "c_c_a.wav", true},
        {"a second name of the other's source", {"a.wav"}, {}, {{"b.wav", "a.wav"}}, "a.wav", "c_a.wav", "b.wav",
         "c_b.wav", true},
        {"a source linked to the other's source", {"a.wav"}, {{"b.wav", "a.wav"}}, {}, "a.wav", "c_a.wav", "b.wav",
         "c_b.wav", true},
        {"a source linked to the other's output, not made yet", {"a.wav"}, {{"l.wav", "c_a.wav"}}, {}, "a.wav",
         "c_a.wav", "l.wav", "c_l.wav", true},
        {"an output linked to the other's output", {"a.wav", "b.wav"}, {{"c_b.wav", "./c_a.wav"}}, {}, "a.wav",
         "c_a.wav", "b.wav", "c_b.wav", true},
        {"links in a chain to the other's output", {"a.wav"}, {{"l1.wav", "l2.wav"}, {"l2.wav", "sub/../c_a.wav"}},
         {}, "a.wav", "c_a.wav", "l1.wav", "c_l1.wav", true},
        {"a link from another folder, by a path of its own", {"a.wav", "sub/x"}, {{"sub/l.wav", "../c_a.wav"}}, {},
         "a.wav", "c_a.wav", "sub/l.wav", "sub/c_l.wav", true},
        {"the other's output through a linked folder", {"a.wav"}, {{"here", "."}}, {}, "a.wav", "c_a.wav",
         "here/c_a.wav", "here/c_c_a.wav", true},
        {"a link to a file no other cut uses", {"a.wav", "b.wav"}, {{"l.wav", "b.wav"}}, {}, "a.wav", "c_a.wav",
         "l.wav", "c_l.wav", false},
        {"links in a circle, to nothing of the other's", {"a.wav"}, {{"x.wav", "y.wav"}, {"y.wav", "x.wav"}}, {},
         "a.wav", "c_a.wav", "x.wav", "c_x.wav", false},
        {"links in a circle through the other's source", {}, {{"x.wav", "y.wav"}, {"y.wav", "x.wav"}}, {}, "y.wav",
         "c_y.wav", "x.wav", "c_x.wav", true},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        // A new folder for each row, since the rows reuse names: a c_a.wav left by one row would
        // spoil the next one that needs it not made yet.
        CTempDir dir;
        // Made for every row, as files are written into it and the target "sub/../c_a.wav"
        // resolves only if sub exists. A failed ASSERT here or below leaves the whole test, so
        // later rows do not run.
        ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0777), 0);
        // All files get the same bytes, so equal content alone must not count as sharing: a.wav
        // and b.wav in the first row do not.
        for (const char* pszFile : c.files)
            WriteBytes(dir / pszFile, MakeWav(1, 1000, 8, Bytes(10, 0x80)));
        for (const SLink& link : c.symlinks)
            ASSERT_EQ(::symlink(link.pszTarget, (dir / link.pszName).c_str()), 0) << link.pszName;
        // Comes after the files, because a hard link needs an existing target, while a symlink may
        // point to nothing.
        for (const SLink& link : c.hardLinks)
            ASSERT_EQ(::link((dir / link.pszTarget).c_str(), (dir / link.pszName).c_str()), 0) << link.pszName;
        const CCutFiles a(dir / c.pszSourceA, dir / c.pszDestA);
        const CCutFiles b(dir / c.pszSourceB, dir / c.pszDestB);
        EXPECT_EQ(a.Shares(b), c.bShare);
        // Swapping the cuts swaps the roles: where one order matches an output of A with a source
        // of B, the other must match a source with an output.
        EXPECT_EQ(b.Shares(a), c.bShare) << "the other way round";
    }
}

}  // namespace
