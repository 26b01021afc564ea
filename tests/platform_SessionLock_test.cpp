// SPDX-License-Identifier: MIT
// Session locks: where they live, and what counts as held.
#include "platform/SessionLock.h"
#include "support/ReadOnlyFolder.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SessionLockTest : public ::testing::Test {
protected:
    // Must stay the first member: the two paths below are initialized from it, in order of
    // declaration.
    CTempDir root;
    const std::string m_strRoot = root.Path();
    // The name CLockFolder is expected to use under the tmp root, built from the effective user
    // id: for user 1000 it is "snipwright-1000".
    const std::string m_strPrivate = root / ("snipwright-" + std::to_string(::geteuid()));
};

TEST_F(SessionLockTest, TheTmpFolderIsMadePrivateAndTakenOnlyWhenItIsOursAlone) {
    struct SCase {
        const char* pszWhat;
        void (*prepare)(const std::string& strPath);
        bool bUsable;
    };
    // The modes are set by chmod after mkdir because mkdir's own mode is cut down by the umask.
    // The sticky folder is refused although 01700 gives others no access, and the link although
    // the folder it leads to is private.
    const SCase cases[] = {
        {"missing", [](const std::string&) {}, true},
        {"private", [](const std::string& p) { ::mkdir(p.c_str(), 0700); }, true},
        {"open to others", [](const std::string& p) { ::mkdir(p.c_str(), 0700); ::chmod(p.c_str(), 0755); }, false},
        {"sticky", [](const std::string& p) { ::mkdir(p.c_str(), 0700); ::chmod(p.c_str(), 01700); }, false},
        {"a plain file", [](const std::string& p) { ::close(::creat(p.c_str(), 0700)); }, false},
        {"a link to a private folder",
         [](const std::string& p) { ::mkdir((p + ".real").c_str(), 0700); ::symlink((p + ".real").c_str(), p.c_str()); },
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Clears the state of the case before. The link's target lies beside it under a name of
        // its own, so it is removed separately.
        RemoveTree(m_strPrivate);
        RemoveTree(m_strPrivate + ".real");
        c.prepare(m_strPrivate);
        // A null runtime folder leaves only the folder under the tmp root to be tried.
        const CLockFolder folder(nullptr, m_strRoot);
        EXPECT_EQ(folder.IsOpen(), c.bUsable);
        CSessionLock lock;
        EXPECT_EQ(lock.Create(folder, "L"), c.bUsable ? ELockResult::Taken : ELockResult::Unavailable);
        if (c.bUsable) {
            struct stat st {};
            ASSERT_EQ(::stat(m_strPrivate.c_str(), &st), 0);
            // The mask takes in the setuid, setgid and sticky bits as well. In the "missing" case
            // this checks the mode of a folder that CLockFolder made itself.
            EXPECT_EQ(st.st_mode & 07777, 0700u);
        }
    }
}

TEST_F(SessionLockTest, AFolderOfAnotherUserIsNotTaken) {
    ASSERT_EQ(::mkdir(m_strPrivate.c_str(), 0700), 0);
    // A group of -1 leaves the group as it is, so the owner is the one thing wrong with this
    // folder.
    if (::chown(m_strPrivate.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only root can give a folder away";
    EXPECT_FALSE(CLockFolder(nullptr, m_strRoot).IsOpen());
}

TEST_F(SessionLockTest, TheRuntimeFolderWinsWhenItIsAbsolute) {
    const std::string strRuntime = m_strRoot + "/run";
    ASSERT_EQ(::mkdir(strRuntime.c_str(), 0700), 0);
    CSessionLock lock;
    EXPECT_EQ(lock.Create(CLockFolder(strRuntime.c_str(), m_strRoot), "L"), ELockResult::Taken);
    EXPECT_TRUE(FileExists(strRuntime + "/L"));
    // The private folder is not even made when the runtime folder is taken.
    EXPECT_FALSE(FileExists(m_strPrivate));

    // A relative one is no runtime folder at all.
    EXPECT_EQ(lock.Create(CLockFolder("run", m_strRoot), "L"), ELockResult::Taken);
    // "run" is refused for being relative, as it would otherwise depend on the current directory.
    // The same lock object is used again for each Create and moves to the new place.
    EXPECT_TRUE(FileExists(m_strPrivate + "/L"));

    // A missing one, too: the private folder takes its place.
    RemoveTree(m_strPrivate);
    EXPECT_EQ(lock.Create(CLockFolder((m_strRoot + "/missing").c_str(), m_strRoot), "L"), ELockResult::Taken);
    EXPECT_TRUE(FileExists(m_strPrivate + "/L"));
}

// Each place is taken only when nobody else may reach into it; the next one
// is tried otherwise, down to a folder of the user's own, made where missing.
TEST_F(SessionLockTest, EachPlaceIsTakenOnlyWhenItIsOursAlone) {
    // Listed in the order the places are tried. None means that all three were refused and no lock
    // can be had.
    enum EPlace { Runtime, Tmp, Own, None };
    using FPrepare = void (*)(const std::string& strPath);
    const FPrepare missing = [](const std::string&) {};
    const FPrepare priv = [](const std::string& p) { ::mkdir(p.c_str(), 0700); };
    // Mode 01777, as /tmp itself usually has: anyone may create files in it.
    const FPrepare shared = [](const std::string& p) { ::mkdir(p.c_str(), 0700); ::chmod(p.c_str(), 01777); };
    // Others can list this one but not write to it, and it is refused all the same.
    const FPrepare readable = [](const std::string& p) { ::mkdir(p.c_str(), 0700); ::chmod(p.c_str(), 0755); };
    struct SCase {
        const char* pszWhat;
        FPrepare runtime, tmp, own;
        EPlace eTaken;
    };
    const SCase cases[] = {
        {"a private runtime folder", priv, priv, priv, Runtime},
        {"a shared runtime folder", shared, missing, missing, Tmp},
        {"a runtime folder others may read", readable, priv, missing, Tmp},
        {"no runtime folder", missing, priv, missing, Tmp},
        {"the tmp folder open to others", shared, readable, missing, Own},
        {"the own folder already there", missing, shared, priv, Own},
        {"nothing private", shared, shared, readable, None},
    };
    const std::string strRuntime = m_strRoot + "/run";
    const std::string strOwn = m_strRoot + "/cache/snipwright";  // its parent missing too
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        for (const std::string& strPath : {strRuntime, m_strPrivate, m_strRoot + "/cache"})
            RemoveTree(strPath);
        c.runtime(strRuntime);
        c.tmp(m_strPrivate);
        // The lambdas were converted to function pointers once, above, so they can be compared
        // here. For "missing" the parent folder is left out too, and CLockFolder has to make both
        // levels; the other states need the parent first, or their mkdir would fail.
        if (c.own != missing) {
            ::mkdir((m_strRoot + "/cache").c_str(), 0700);
            c.own(strOwn);
        }
        const CLockFolder folder(strRuntime.c_str(), m_strRoot, strOwn);
        CSessionLock lock;
        EXPECT_EQ(lock.Create(folder, "L"), c.eTaken == None ? ELockResult::Unavailable : ELockResult::Taken);
        // A second copy finds the same place, and the lock held.
        CSessionLock second;
        // Looks for its folder from scratch while the first lock is held. Had it settled on
        // another place, it would get Taken here, and two copies would run side by side.
        EXPECT_EQ(second.Create(CLockFolder(strRuntime.c_str(), m_strRoot, strOwn), "L"),
                  c.eTaken == None ? ELockResult::Unavailable : ELockResult::HeldElsewhere);
        // Together these three checks show that the lock file is in the expected place and in
        // neither of the others; for None it is nowhere.
        EXPECT_EQ(FileExists(strRuntime + "/L"), c.eTaken == Runtime);
        EXPECT_EQ(FileExists(m_strPrivate + "/L"), c.eTaken == Tmp);
        EXPECT_EQ(FileExists(strOwn + "/L"), c.eTaken == Own);
        struct stat st {};
        if (c.eTaken == Own) {
            ASSERT_EQ(::stat(strOwn.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
        }
    }
}

// A runtime folder of ours where no file can be made (mode 0500; for root,
// whom no mode stops, a read-only mount) is passed over as a foreign one:
// two copies that took it would both run, each without its lock.
TEST_F(SessionLockTest, ARuntimeFolderWhereNoLockCanBeMadeIsPassedOver) {
    CReadOnlyFolder runtime;
    ASSERT_EQ(::chmod(runtime.Path().c_str(), 0500), 0);
    // Mode 0500 is enough to stop an ordinary user, so Seal is called for root only. Where the
    // folder can't be sealed the test is skipped, since root could still create the lock in it.
    if (::geteuid() == 0 && !runtime.Seal())
        GTEST_SKIP() << runtime.WhyNot();
    CSessionLock lock, second;
    EXPECT_EQ(lock.Create(CLockFolder(runtime.Path().c_str(), m_strRoot), "L"), ELockResult::Taken);
    EXPECT_TRUE(FileExists(m_strPrivate + "/L"));
    // The second copy passes over the same folder and meets the first one's lock in the private
    // folder.
    EXPECT_EQ(second.Create(CLockFolder(runtime.Path().c_str(), m_strRoot), "L"), ELockResult::HeldElsewhere);
}

TEST_F(SessionLockTest, ARuntimeFolderOfAnotherUserIsNotTaken) {
    const std::string strRuntime = m_strRoot + "/run";
    ASSERT_EQ(::mkdir(strRuntime.c_str(), 0700), 0);
    if (::chown(strRuntime.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only root can give a folder away";
    CSessionLock lock;
    EXPECT_EQ(lock.Create(CLockFolder(strRuntime.c_str(), m_strRoot), "L"), ELockResult::Taken);
    // The mode is 0700 as in a folder that is accepted, so the owner alone must have decided this.
    EXPECT_FALSE(FileExists(strRuntime + "/L"));
    EXPECT_TRUE(FileExists(m_strPrivate + "/L"));
}

TEST_F(SessionLockTest, ALockIsHeldUntilReleasedAndTestingNeverCreatesTheFile) {
    // The test folder serves as the runtime folder. The tmp root does not exist, so there is no
    // second place that could hide a refusal.
    const CLockFolder folder(m_strRoot.c_str(), "/nonexistent");
    ASSERT_TRUE(folder.IsOpen());
    // Asking about a lock that was never made answers no and leaves no file behind.
    EXPECT_FALSE(IsSessionLockHeld(folder, "L"));
    EXPECT_FALSE(FileExists(m_strRoot + "/L"));

    CSessionLock first;
    CSessionLock second;
    ASSERT_EQ(first.Create(folder, "L"), ELockResult::Taken);
    EXPECT_TRUE(IsSessionLockHeld(folder, "L"));
    // The refusal comes even within one process, so the lock belongs to the CSessionLock object
    // and not to the process as a whole.
    EXPECT_EQ(second.Create(folder, "L"), ELockResult::HeldElsewhere);
    EXPECT_TRUE(IsSessionLockHeld(folder, "L")) << "a refused lock takes nothing away";

    first.Release();
    // Release gives up the lock but leaves its file in the folder. The file's presence therefore
    // says nothing, and the next Create takes the lock on the file already there.
    EXPECT_TRUE(FileExists(m_strRoot + "/L"));
    EXPECT_FALSE(IsSessionLockHeld(folder, "L")) << "a file left behind is no lock";
    EXPECT_EQ(second.Create(folder, "L"), ELockResult::Taken);
}

TEST_F(SessionLockTest, SomethingElseAtTheLockNameIsNoLockAndIsNotWaitedOn) {
    const CLockFolder folder(m_strRoot.c_str(), "/nonexistent");
    ASSERT_TRUE(folder.IsOpen());
    const std::string strTarget = m_strRoot + "/target";
    ::close(::creat(strTarget.c_str(), 0600));
    ASSERT_EQ(::symlink(strTarget.c_str(), (m_strRoot + "/link").c_str()), 0);
    // Opening a fifo can block until its other end is opened, so a plain open in Create or in the
    // query would hang the test here.
    ASSERT_EQ(::mkfifo((m_strRoot + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((m_strRoot + "/folder").c_str(), 0700), 0);
    // Three names are taken by something other than a plain file, and two are no single file name:
    // "a/b" would lead out of the folder and "" names nothing. All give Unavailable rather than
    // HeldElsewhere, so a caller can tell them from a running copy.
    for (const char* pszName : {"link", "fifo", "folder", "a/b", ""}) {
        SCOPED_TRACE(pszName);
        CSessionLock lock;
        EXPECT_EQ(lock.Create(folder, pszName), ELockResult::Unavailable);
        EXPECT_FALSE(IsSessionLockHeld(folder, pszName));
    }
    CSessionLock target;
    EXPECT_EQ(target.Create(folder, "target"), ELockResult::Taken) << "the link's target was left alone";
}

}  // namespace
