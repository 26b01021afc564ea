// SPDX-License-Identifier: MIT
#include "platform/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A set but empty HOME counts as unset, and the account's entry is asked instead. The result is
// empty when neither names a home, which XdgFolder passes on.
std::string HomeFolder() {
    const char* pszHome = std::getenv("HOME");
    if (pszHome && *pszHome)
        return pszHome;
    long nSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fallback size. pw's strings lie
    // in buf, so pw_dir must be copied out before buf goes.
    std::vector<char> buf(nSize > 0 ? static_cast<size_t>(nSize) : 16384);
    struct passwd pw {};
    struct passwd* pFound = nullptr;
    // A user without an entry is no error: the call returns 0 and leaves pFound null.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &pFound) == 0 && pFound && pFound->pw_dir)
        return pFound->pw_dir;
    return std::string();
}

// The folder an XDG variable names when it is absolute, otherwise pszDefault
// in the home. A relative value is invalid and is to be ignored.
std::string XdgFolder(const char* pszVariable, const char* pszDefault) {
    const char* pszSet = std::getenv(pszVariable);
    if (pszSet && pszSet[0] == '/')
        return pszSet;
    std::string strHome = HomeFolder();
    if (strHome.empty())
        return std::string();
    // A home of "/" gives "/.config", not "//.config".
    if (strHome.back() != '/')
        strHome += '/';
    return strHome + pszDefault;
}

}  // namespace

std::string UserConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserCacheHome() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

bool IsRegularFile(const std::string& strPath) {
    struct stat st {};
    return ::stat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsSymlink(const std::string& strPath) {
    struct stat st {};
    // lstat looks at the link itself, so one that leads nowhere still counts.
    return ::lstat(strPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<std::string> LinkTargetOf(const std::string& strPath) {
    std::vector<char> buf(256);
    for (;;) {
        const ssize_t n = ::readlink(strPath.c_str(), buf.data(), buf.size());
        if (n < 0)
            return std::nullopt;
        // readlink cuts a long target without an error, so a full buffer may be a cut one: 255
        // bytes are taken, 256 are read again with room for 512.
        if (static_cast<size_t>(n) < buf.size()) {
            std::string strTarget(buf.data(), static_cast<size_t>(n));
            const size_t nSlash = strPath.rfind('/');
            if ((!strTarget.empty() && strTarget.front() == '/') || nSlash == std::string::npos)
                return strTarget;
            // The slash is kept: "/a/link" leading to "../b" gives "/a/../b", with the ".." left
            // in.
            return strPath.substr(0, nSlash + 1) + strTarget;
        }
        buf.resize(buf.size() * 2);  // cut short: once more with room for it
    }
}

bool IsFolder(const std::string& strPath) {
    struct stat st {};
    return ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsInstalledProgramFolder(const std::string& strProgramFolder) {
    return IsFolder(strProgramFolder + kInstalledDataFolder);
}

bool MayCreateFilesIn(const std::string& strFolder) {
    const std::string strPath = strFolder.empty() ? "." : strFolder;
    // The effective ids decide, as they will when the file is created.
    return IsFolder(strPath) && ::faccessat(AT_FDCWD, strPath.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool MakeFolders(const std::string& strFolder) {
    if (strFolder.empty())
        return true;
    // Each prefix ending before a '/', then the whole path.
    for (size_t nSlash = strFolder.find('/', 1);; nSlash = strFolder.find('/', nSlash + 1)) {
        // For "/a/b" the parts are "/a", then, with nSlash at npos, "/a/b". The search starts at
        // 1, so a leading '/' never gives an empty part.
        const std::string strPart = strFolder.substr(0, nSlash);
        if (::mkdir(strPart.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (nSlash == std::string::npos)
            break;
    }
    // EEXIST also comes when a plain file has the name, so only this check proves a folder.
    return IsFolder(strFolder);
}

std::string NativeFolderOf(const std::string& strPath) {
    size_t slash = strPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/x" lies in "/", where cutting at the slash would leave an empty name.
    return slash == 0 ? "/" : strPath.substr(0, slash);
}

std::optional<SFileId> FileIdOf(const std::string& strPath) {
    struct stat st {};
    if (::stat(strPath.c_str(), &st) != 0)
        return std::nullopt;
    return SFileId{st.st_dev, st.st_ino};
}
