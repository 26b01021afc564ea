#include "batch/OutputCheck.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool FolderExists(const std::string& strFolder) {
    struct stat st;
    return ::stat(strFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

EOutputState StateOfOpenError(int nError, const std::string& strPath) {
    switch (nError) {
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return EOutputState::BadPath;
    case ENOENT:
        // Either the file or its folder is missing; only the second is a bad name.
        return FolderExists(NativeFolderOf(strPath)) ? EOutputState::Absent : EOutputState::BadPath;
    default:
        // Denied access and the like: the name itself is fine.
        return EOutputState::Absent;
    }
}
}  // namespace

EOutputState TestOutputPath(const std::string& strPath) {
    // Non-blocking, so that a pipe of that name answers at once instead of
    // waiting for a writer.
    int fd = ::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return StateOfOpenError(errno, strPath);
    ::close(fd);
    return EOutputState::Exists;
}
