// SPDX-License-Identifier: MIT
#include "settings/SnipSettings.h"

#include <cerrno>
#include <iostream>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileCalls.h"
#include "res/ResourceIds.h"
#include "support/WavFixture.h"

namespace {

// The times start here and run to the end of the image: 15 values of 4 bytes are 60 bytes, and 584
// + 60 = 644.
constexpr size_t kParamsOffset = 584;
// The folder text has a field of 512 bytes, 69 to 580. Bytes 581 to 583 lie between it and the
// times.
constexpr size_t kFolderOffset = 69;

// The image a fresh record writes.
Bytes DefaultImage() {
    Bytes b;
    // The version comes first. The resize to 36 then leaves 32 zero bytes after it, room for two
    // window rectangles of four 32-bit values each.
    PutLe32(b, 15);
    b.resize(36, 0);
    b.push_back(100);
    b.resize(kParamsOffset, 0);
    // The last of the 15 values is the replace flag, at 584 + 4 * 14 = 640. The others are the
    // unit values in the block's order.
    for (uint32_t v : {0, 0, 0, 1, 30, 0, 0, 0, 0, 0, 4, 0, 1, 0, 0})
        PutLe32(b, v);
    return b;
}

// Overwrites four bytes in place, lowest byte first, so -20 goes in as EC FF FF FF. The buffer
// must already reach past nOffset + 3, because at() throws beyond the end.
void PutAt(Bytes& b, size_t nOffset, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(nOffset + i) = static_cast<uint8_t>(v >> (8 * i));
}

// A valid image in which every field and every reserved byte has a value of
// its own, so that a field read from or written to a wrong place shows.
Bytes DistinctImage() {
    Bytes b(CSnipSettings::kImageSize);
    // The step 13 is odd, so the byte values repeat only after 256 bytes and neighbouring fields
    // never look alike.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(0x11 + i * 13);
    // The pattern would give a foreign version number, and the image would then be refused instead
    // of read.
    PutAt(b, 0, 15);
    // The text takes 12 bytes with its NUL: 8 ASCII, 3 for the UTF-8 character and the terminator.
    // The rest of the field keeps the pattern, so a save that tidied the bytes behind the NUL
    // would show.
    const char kFolder[] = "/home/u/音";
    std::copy(kFolder, kFolder + sizeof kFolder, b.begin() + kFolderOffset);  // with its NUL
    return b;
}

// GoogleTest builds a new fixture for each test, so each one starts in an empty folder of its own.
// Folder() ends in a slash because the record is given its folder in that form.
class SettingsFileTest : public ::testing::Test {
protected:
    std::string Folder() const { return m_dir.Path() + "/"; }
    std::string IniPath() const { return m_dir / "Snipwright.ini"; }
    CTempDir m_dir;
};

TEST_F(SettingsFileTest, FirstRunHasDefaultsAndWritesThem) {
    {
        // The inner block ends the record's life before the file is read: the destructor does the
        // saving, so until then there is nothing to compare.
        CSnipSettings settings(Folder());
        EXPECT_TRUE(settings.IsSettingsFileMissing());
        EXPECT_EQ(settings.GetCutParams(), CutParamBlock());
        EXPECT_EQ(settings.GetLastFolder(), "");
        EXPECT_EQ(settings.GetSettingsPath(), IniPath());
    }
    EXPECT_EQ(ReadBytes(IniPath()), DefaultImage());
    // The exact list also shows that the save leaves no temporary file beside the settings.
    EXPECT_EQ(m_dir.List(), std::vector<std::string>{"Snipwright.ini"});
}

// With the next test, which fixes where each field is written, this also fixes
// where each is read from.
TEST_F(SettingsFileTest, EveryFieldIsReadFromItsPlaceAndWrittenBackUnchanged) {
    Bytes image = DistinctImage();
    WriteBytes(IniPath(), image);
    {
        CSnipSettings settings(Folder());
        EXPECT_FALSE(settings.IsSettingsFileMissing());
        EXPECT_EQ(settings.GetLastFolder(), "/home/u/音");
        CutParamBlock params = settings.GetCutParams();
        // The fields are signed and GetLe32 is compared as unsigned, hence the cast. A pattern
        // with its top bit set would otherwise give a signed and unsigned comparison.
        for (size_t i = 0; i < kCutParamCount; ++i)
            EXPECT_EQ(static_cast<uint32_t>(params.*kCutParamFields[i]), GetLe32(image, kParamsOffset + 4 * i))
                << "field " << i;
    }
    // Nothing was changed through the record, so the whole image must come back, with the reserved
    // bytes and the leftovers behind the folder's NUL.
    EXPECT_EQ(ReadBytes(IniPath()), image);
}

TEST_F(SettingsFileTest, ChangesReachTheirPlacesInTheFile) {
    Bytes expected = DefaultImage();
    {
        CSnipSettings settings(Folder());
        CutParamBlock params;
        for (size_t i = 0; i < kCutParamCount; ++i)
            params.*kCutParamFields[i] = static_cast<int32_t>(1000 + i);
        // Must follow the loop, which has just put 1014 into this field, the last one in the
        // table.
        params.nReplace = kReplaceOn;
        settings.SetCutParams(params);
        settings.SaveWindowPlacement(IDD_MAIN, SRect{-20, 50, 300, 400});
        settings.SaveWindowPlacement(IDD_README, SRect{1, 2, 3, 4});
        settings.SaveWindowPlacement(999, SRect{9, 9, 9, 9});  // no such window: ignored
        settings.SetLastFolder("/snd");
    }
    // Stops one short of the count because the last value, the replace flag, is not 1000 + i.
    for (size_t i = 0; i + 1 < kCutParamCount; ++i)
        PutAt(expected, kParamsOffset + 4 * i, static_cast<uint32_t>(1000 + i));
    // The replace flag, switched on, is stored with all 32 bits set.
    PutAt(expected, 640, 0xFFFFFFFF);
    // The main window's rectangle lies at bytes 4 to 19 and the readme's at 20 to 35, each as
    // left, top, right, bottom.
    const int32_t kRects[] = {-20, 50, 300, 400, 1, 2, 3, 4};
    for (size_t i = 0; i < 8; ++i)
        PutAt(expected, 4 + 4 * i, static_cast<uint32_t>(kRects[i]));
    // Five bytes are the four characters and the NUL. The rest of the field is already zero in the
    // default image.
    std::copy_n("/snd", 5, expected.begin() + kFolderOffset);
    EXPECT_EQ(ReadBytes(IniPath()), expected);
}

// Files that are found but not taken: everything takes its default.
struct SRejectCase {
    const char* pszName;
    size_t nSize;
    uint32_t nVersion;
};

// One byte too few is enough to refuse a file, and so is a version one below or one above 15. The
// files start from the distinct image, so any value taken over from them would differ from the
// defaults.
TEST_F(SettingsFileTest, ShortOrForeignFilesGiveDefaultsAndAreRewritten) {
    const SRejectCase kCases[] = {
        {"643 bytes", 643, 15},
        {"empty", 0, 15},
        {"version 14", 644, 14},
        {"version 16", 644, 16},
    };
    for (const SRejectCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        Bytes image = DistinctImage();
        if (c.nSize >= 4)
            PutAt(image, 0, c.nVersion);
        // Cutting comes after the version is set, since PutAt needs its four bytes to be there.
        image.resize(c.nSize);
        WriteBytes(IniPath(), image);
        {
            CSnipSettings settings(Folder());
            EXPECT_FALSE(settings.IsSettingsFileMissing());
            EXPECT_EQ(settings.GetCutParams(), CutParamBlock());
            EXPECT_EQ(settings.GetLastFolder(), "");
            // The default rectangle is all zero, which stands for no stored place, so there is
            // nothing to restore.
            EXPECT_FALSE(settings.RestoreWindowPlacement(IDD_MAIN, SRect{0, 0, 10, 10},
                                                         SRect{0, 0, 1024, 768}));
        }
        EXPECT_EQ(ReadBytes(IniPath()), DefaultImage());
    }
}

// Extra bytes at the end do not make a file foreign. The save writes just the 644 bytes, so the
// file shrinks from 1000 and the 0xAB tail is gone.
TEST_F(SettingsFileTest, LongFileIsTakenByItsFirst644Bytes) {
    Bytes image = DistinctImage();
    Bytes longer = image;
    longer.resize(1000, 0xAB);
    WriteBytes(IniPath(), longer);
    { CSnipSettings settings(Folder()); }
    EXPECT_EQ(ReadBytes(IniPath()), image);
}

TEST_F(SettingsFileTest, ValuesAreTakenAsTheyStand) {
    Bytes image = DefaultImage();
    // 75 is above the 60 that the window offers for this value, and a flag of 1 is not the pattern
    // a save writes for on. Neither is clamped or normalised on loading, and IsReplaceOn still
    // takes 1 as on.
    PutAt(image, kParamsOffset + 4 * 12, 75);  // tail blank seconds
    PutAt(image, 640, 1);                      // replace flag
    WriteBytes(IniPath(), image);
    CSnipSettings settings(Folder());
    CutParamBlock params = settings.GetCutParams();
    EXPECT_EQ(params.nTailBlankSec, 75);
    EXPECT_EQ(params.nReplace, 1);
    EXPECT_TRUE(IsReplaceOn(params));
}

TEST_F(SettingsFileTest, ResetTouchesOnlyTheTimes) {
    WriteBytes(IniPath(), DistinctImage());
    CSnipSettings settings(Folder());
    settings.SaveWindowPlacement(IDD_README, SRect{5, 6, 7, 8});
    EXPECT_EQ(settings.ResetCutParams(), CutParamBlock());
    EXPECT_EQ(settings.GetCutParams(), CutParamBlock());
    EXPECT_EQ(settings.GetLastFolder(), "/home/u/音");
    EXPECT_FALSE(settings.IsSettingsFileMissing());
    // A restored window keeps its own size and takes only the stored corner. A 2 by 2 window
    // placed at 5,6 ends at 7,8, so the result equals the stored rectangle only because the sizes
    // agree.
    EXPECT_EQ(settings.RestoreWindowPlacement(IDD_README, SRect{0, 0, 2, 2}, SRect{0, 0, 100, 100}),
              (SRect{5, 6, 7, 8}));
}

TEST_F(SettingsFileTest, AFolderInPlaceOfTheFileCountsAsMissing) {
    // The path exists but is no regular file, so existence alone must not count as having
    // settings.
    ASSERT_EQ(::mkdir(IniPath().c_str(), 0700), 0);
    CSnipSettings settings(Folder());
    EXPECT_TRUE(settings.IsSettingsFileMissing());
    EXPECT_EQ(settings.GetCutParams(), CutParamBlock());
}

// -------------------------------------------------------------- failing saves

ssize_t FailWrite(int, const void*, size_t) {
    // Behaves like write(2) on a full disk: -1 with the reason in errno.
    errno = ENOSPC;
    return -1;
}
// Calls alternate: the first really writes at most 100 bytes, the next fails. For a 644-byte image
// the writer gets 100 back, must go on with the remaining 544, and is then told the disk is full.
// The static flag outlives a save, so two calls bring it back to its starting state.
ssize_t ShortThenFailWrite(int fd, const void* p, size_t n) {
    static bool bWrote = false;
    bWrote = !bWrote;
    return bWrote ? ::write(fd, p, n > 100 ? 100 : n) : FailWrite(fd, p, n);
}
int FailFsync(int) {
    errno = EIO;
    return -1;
}

TEST_F(SettingsFileTest, AFailedSaveLeavesTheOldFileWhole) {
    struct SCase {
        const char* pszName;
        SFileCalls calls;
    };
    // Taken before anything is replaced. Each case copies these calls in the order of the struct's
    // members and swaps a single one, so a new member in SFileCalls needs a place in each row.
    SFileCalls normal = FileCalls();
    const SCase kCases[] = {
        {"write fails", {normal.read, FailWrite, normal.pwrite, normal.fsync, normal.copyRange, normal.openUnnamed, normal.rename}},
        {"disk full midway", {normal.read, ShortThenFailWrite, normal.pwrite, normal.fsync, normal.copyRange, normal.openUnnamed, normal.rename}},
        {"fsync fails", {normal.read, normal.write, normal.pwrite, FailFsync, normal.copyRange, normal.openUnnamed, normal.rename}},
    };
    Bytes old = DistinctImage();
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        WriteBytes(IniPath(), old);
        // The record saves while it is destroyed: the failing calls must be
        // in place then.
        {
            // Created on the heap so that loading runs with the normal calls and the delete falls
            // inside the life of the failing ones.
            auto* pSettings = new CSnipSettings(Folder());
            // Makes the image to be saved differ from the one on disk. Without a change, a save
            // that did overwrite the file would pass unnoticed.
            pSettings->ResetCutParams();
            CScopedFileCalls failing(c.calls);
            delete pSettings;
        }
        EXPECT_EQ(ReadBytes(IniPath()), old);
        // A partly written temporary file must be removed as well when the save fails.
        EXPECT_EQ(m_dir.List(), std::vector<std::string>{"Snipwright.ini"});
    }
}

TEST_F(SettingsFileTest, AMissingProgramFolderIsNotCreated) {
    { CSnipSettings settings(m_dir / "no such folder/"); }
    EXPECT_FALSE(FileExists(m_dir / "no such folder"));
}

TEST_F(SettingsFileTest, AReadOnlyFileIsLeftAlone) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only file";
    Bytes old = DistinctImage();
    WriteBytes(IniPath(), old);
    // The folder stays writable, so replacing the file by a rename would still be possible. The
    // record has to respect the file's own mode.
    ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
    {
        CSnipSettings settings(Folder());
        settings.ResetCutParams();
    }
    EXPECT_EQ(ReadBytes(IniPath()), old);
}

// Lines of words, 644 bytes in all.
Bytes TextOfImageSize() {
    // Whole lines of 27 bytes run past the size (24 * 27 = 648), are cut to 643 and closed with a
    // newline. The length matches an image, but the first four bytes are text and not version 15,
    // so a check of the size alone would be fooled.
    std::string strText;
    while (strText.size() < CSnipSettings::kImageSize)
        strText += "a line of the user's notes\n";
    strText.resize(CSnipSettings::kImageSize - 1);
    strText += '\n';
    return Bytes(strText.begin(), strText.end());
}

// A settings name that is a link: the save goes through it only onto what
// is a settings image, and leaves anything else the user keeps there alone.
TEST_F(SettingsFileTest, ALinkIsWrittenThroughOnlyOntoASettingsImage) {
    Bytes longImage = DistinctImage();
    longImage.resize(1000, 0xAB);
    Bytes foreign = DistinctImage();
    // Right size and contents, only the version differs, so this row depends on the version check
    // alone.
    PutAt(foreign, 0, 14);
    const Bytes kText = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', ' ', 'f', 'o', 'r', ' ', 't', 'o', 'd', 'a', 'y', '\n'};
    struct SCase {
        const char* pszWhat;
        std::optional<Bytes> target;  // nothing: the link leads nowhere
        bool bWrittenThrough;
    };
    const SCase kCases[] = {
        {"a settings image", DistinctImage(), true},
        {"an image of another version", foreign, false},
        {"an image with more behind it", longImage, true},
        {"a short text", kText, false},
        {"a text of the image's size", TextOfImageSize(), false},
        {"a longer text", Bytes(2000, 'x'), false},
        {"nothing", std::nullopt, false},
    };
    const std::string strTarget = m_dir / "elsewhere";
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        ::unlink(IniPath().c_str());
        ::unlink(strTarget.c_str());
        if (c.target)
            WriteBytes(strTarget, *c.target);
        // The relative target is resolved from the link's own folder, so it names strTarget.
        ASSERT_EQ(::symlink("elsewhere", IniPath().c_str()), 0);
        CutParamBlock params;
        params.nFromSec = 7;
        {
            CSnipSettings settings(Folder());
            settings.SetCutParams(params);
        }
        struct stat st {};
        // lstat looks at the link itself where stat would follow it. A save that renamed a new
        // file over the name would leave a regular file here.
        ASSERT_EQ(::lstat(IniPath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
        if (c.bWrittenThrough) {
            // Reads back through the link with a fresh record, which saves the same values again
            // when the temporary is destroyed.
            EXPECT_EQ(CSnipSettings(Folder()).GetCutParams(), params);
        } else if (c.target) {
            EXPECT_EQ(ReadBytes(strTarget), *c.target);
        } else {
            EXPECT_FALSE(FileExists(strTarget));
        }
        const std::vector<std::string> kLinkAndTarget = {"Snipwright.ini", "elsewhere"};
        // A link that leads nowhere is still listed by name, and the save must not have created
        // its target.
        EXPECT_EQ(m_dir.List(), c.target ? kLinkAndTarget : std::vector<std::string>{"Snipwright.ini"});
    }
    // A link that led nowhere at the start, to an image of this version by
    // the end: the image is written through.
    CutParamBlock params;
    // Builds on the state the loop leaves: its last row has no target, so the link is still there
    // and leads nowhere. That row has to stay last.
    params.nFromSec = 9;
    {
        CSnipSettings settings(Folder());
        settings.SetCutParams(params);
        // The target appears after loading and before the save, so what the link leads to must be
        // judged when saving, not remembered from the start.
        WriteBytes(strTarget, DistinctImage());
    }
    EXPECT_EQ(CSnipSettings(Folder()).GetCutParams(), params);
}

// A file that is there but cannot be read may hold the user's settings: the
// start uses the defaults, and the exit leaves the file as it is.
TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNotOverwritten) {
    SFileCalls failingRead = FileCalls();
    // A lambda without captures converts to the plain function pointer that the table holds.
    failingRead.read = [](int, void*, size_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    struct SCase {
        const char* pszWhat;
        mode_t mode;
        bool bReadFails;
        bool bMissing;  // as IsSettingsFileMissing answers
    };
    // With mode 0200 the file cannot be opened for reading and counts as missing. With the read
    // error it opens and only the read fails, so it counts as present. Neither may be overwritten.
    const SCase kCases[] = {
        {"no read access", 0200, false, true},
        {"a read error", 0644, true, false},
    };
    const Bytes old = DistinctImage();
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        WriteBytes(IniPath(), old);
        ASSERT_EQ(::chmod(IniPath().c_str(), c.mode), 0);
        // Asks the system instead of checking for root, and skips only this row, so the read error
        // is still tested.
        if (!c.bReadFails && ::access(IniPath().c_str(), R_OK) == 0) {
            std::cout << "skipped: " << c.pszWhat << ": root may read any file\n";
            continue;
        }
        {
            // Optional so that the failing read can be put in place for one row only and taken
            // away before the block ends.
            std::optional<CScopedFileCalls> failing;
            if (c.bReadFails)
                failing.emplace(failingRead);
            CSnipSettings settings(Folder());
            // The save at the end of the block must run with working calls. Otherwise an untouched
            // file might only show that the exit failed too.
            failing.reset();
            EXPECT_EQ(settings.IsSettingsFileMissing(), c.bMissing);
            EXPECT_EQ(settings.GetCutParams(), CutParamBlock());
        }
        // Gives read access back, which the comparison below needs.
        ASSERT_EQ(::chmod(IniPath().c_str(), 0644), 0);
        EXPECT_EQ(ReadBytes(IniPath()), old);
        EXPECT_EQ(m_dir.List(), std::vector<std::string>{"Snipwright.ini"});
    }
}

// -------------------------------------------------------------- last folder

TEST_F(SettingsFileTest, LastFolderFitsItsFieldAtWholeCharacters) {
    struct SCase {
        std::string strIn;
        std::string strStored;
    };
    const std::string kA510(510, 'a');
    // The field holds 511 bytes of text and a NUL. With 510 letters before it, the 3-byte
    // character does not fit, and the text ends at 510 rather than after part of a character.
    const SCase kCases[] = {
        {"/snd", "/snd"},
        {std::string(511, 'a'), std::string(511, 'a')},
        {std::string(600, 'a'), std::string(511, 'a')},
        {kA510 + "音", kA510},  // the 3-byte character would end at 513
        {"", ""},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.strIn.size());
        {
            CSnipSettings settings(Folder());
            settings.SetLastFolder(std::string(511, 'z'));  // a longer text before
            settings.SetLastFolder(c.strIn);
            EXPECT_EQ(settings.GetLastFolder(), c.strStored);
        }
        Bytes image = ReadBytes(IniPath());
        ASSERT_EQ(image.size(), CSnipSettings::kImageSize);
        // The NUL must directly follow the new text, or the earlier z letters would be read as
        // part of it. For 511 letters it is byte 580, the last of the field.
        EXPECT_EQ(image[kFolderOffset + c.strStored.size()], 0);
        // Covers bytes 581 to 587: the three behind the field and the first time value, which is 0
        // by default. A text or NUL written too far would show here.
        for (size_t n = kFolderOffset + 512; n < kParamsOffset + 4; ++n)
            EXPECT_EQ(image[n], 0) << "nothing past the field, at " << n;
    }
}

TEST_F(SettingsFileTest, LastFolderWithoutNulIsItsWholeField) {
    Bytes image = DefaultImage();
    // Fills all 512 bytes, one more than SetLastFolder stores. Reading must stop at the end of the
    // field instead of searching on for a NUL.
    std::fill(image.begin() + kFolderOffset, image.begin() + kFolderOffset + 512, 'q');
    WriteBytes(IniPath(), image);
    CSnipSettings settings(Folder());
    EXPECT_EQ(settings.GetLastFolder(), std::string(512, 'q'));
}

}  // namespace
