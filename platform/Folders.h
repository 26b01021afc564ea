// SPDX-License-Identifier: MIT
#pragma once
// Folders and files as the settings store and the run look at them: the
// user's configuration home, what a path names (and the file behind it),
// whether a folder takes new files, and making a folder with its parents.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

// The longest path the system takes: its path limit less the terminating zero.
constexpr size_t kMaxPathBytes = 4095;

// $XDG_CONFIG_HOME when it names an absolute folder, otherwise ~/.config
// ($HOME, or the home of the user's account); no trailing '/'. Empty when the
// user has no home at all.
std::string UserConfigHome();
// $XDG_CACHE_HOME or ~/.cache, in the same way.
std::string UserCacheHome();

// strPath names a regular file (or a link to one).
bool IsRegularFile(const std::string& strPath);

// strPath is a symlink, wherever it leads.
bool IsSymlink(const std::string& strPath);

// The path the symlink strPath leads to, whether anything is there or not: a
// relative one as seen from the link's folder. Nothing when strPath is no
// symlink.
std::optional<std::string> LinkTargetOf(const std::string& strPath);

// strPath names a folder (or a link to one).
bool IsFolder(const std::string& strPath);

// Where an installed copy keeps its data, from the folder of its programs:
// <prefix>/bin/ beside <prefix>/share/snipwright/.
inline constexpr const char kInstalledDataFolder[] = "../share/snipwright/";

// strProgramFolder (ending in '/') is the bin folder of an installed copy:
// the installed data folder stands beside it.
bool IsInstalledProgramFolder(const std::string& strProgramFolder);

// We may create files in strFolder ("" is the current folder): it exists, it
// is writable and searchable for us, and its file system is not read-only.
bool MayCreateFilesIn(const std::string& strFolder);

// Creates strFolder and any missing parents, new ones private to the user
// (0700). True when the folder exists afterwards.
bool MakeFolders(const std::string& strFolder);

// The file a path names, links followed: its device and inode. Nothing when
// the path names no file.
struct SFileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const SFileId& o) const { return dev == o.dev && ino == o.ino; }
};
std::optional<SFileId> FileIdOf(const std::string& strPath);

// Folder part of a native path, "." when it has none.
std::string NativeFolderOf(const std::string& strPath);
