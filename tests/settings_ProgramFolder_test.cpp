// SPDX-License-Identifier: MIT
#include "settings/ProgramFolder.h"

#include <gtest/gtest.h>

#include "platform/ProgramPath.h"

namespace {

struct SFolderCase {
    EPathStyle style;
    std::string strCommandLine;
    std::string strFolder;
};

const std::string kCurrent = "D:\\Work";  // the current folder in the Windows cases
const std::string kCurrentNative = "/home/u";

const SFolderCase kCases[] = {
    {EPathStyle::Windows, "\"C:\\Sound Tools\\Snipwright.exe\" take.wav", "C:\\Sound Tools\\"},
    {EPathStyle::Windows, "Snipwright.exe", ""},
    {EPathStyle::Windows, "C:\\Tools\\Snipwright", "D:\\Work\\"},        // no extension
    {EPathStyle::Windows, "C:\\Tools\\SNIPWR~1.EXE", "D:\\Work\\"},      // the short name
    {EPathStyle::Windows, "C:\\TOOLS\\SNIPWRIGHT.EXE", "C:\\TOOLS\\"},   // other case, own case kept
    {EPathStyle::Windows, "c:\\tools\\snipwright.exe", "c:\\tools\\"},
    {EPathStyle::Windows, "C:\\Snipwright.exe.old\\Snipwright.exe", "C:\\"},  // first occurrence
    {EPathStyle::Windows, "\"C:\\Tools \\\"Snipwright.exe", "C:\\Tools \\"},
    {EPathStyle::Windows, "C:\\Tools\\ \t Snipwright.exe", "C:\\Tools\\"},  // trailing space removed
    // 0x83 0x73 and 0x83 0x53 are single Shift-JIS characters: their trail
    // bytes 's' and 'S' start no match, and 's' is not upper-cased to 'S'.
    {EPathStyle::Windows, "C:\\\x83snipwright.exe", "D:\\Work\\"},
    {EPathStyle::Windows, "C:\\\x83Snipwright.exe", "D:\\Work\\"},
    {EPathStyle::Windows, "C:\\\x83\x5CSnipwright.exe", "C:\\\x83\x5C"},
    {EPathStyle::Native, "/opt/snip tools/snipwright --x", "/opt/snip tools/"},
    {EPathStyle::Native, "\"/opt/音/SnipWright\"", "/opt/音/"},
    {EPathStyle::Native, "snipwright", ""},
    {EPathStyle::Native, "./snip", "/home/u/"},
};

TEST(ProgramFolderFromCommandLine, FindsTheProgramsOwnName) {
    for (const SFolderCase& c : kCases) {
        SCOPED_TRACE(c.strCommandLine);
        bool bWindows = c.style == EPathStyle::Windows;
        EXPECT_EQ(ProgramFolderFromCommandLine(c.style, c.strCommandLine, bWindows ? "Snipwright" : "snipwright",
                                               bWindows ? kCurrent : kCurrentNative),
                  c.strFolder);
    }
}

TEST(FindProgramFolder, IsTheFolderOfTheRunningExecutable) {
    std::string strExe = ExecutablePath();
    ASSERT_FALSE(strExe.empty());
    std::string strFolder = FindProgramFolder();
    ASSERT_FALSE(strFolder.empty());
    EXPECT_EQ(strFolder.back(), '/');
    EXPECT_EQ(strFolder + "test_settings", strExe);
}

}  // namespace
