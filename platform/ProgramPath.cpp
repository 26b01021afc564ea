// SPDX-License-Identifier: MIT
#include "platform/ProgramPath.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

// Asks the system afresh on each call: two /proc/self entries, the names glibc keeps from the
// start of the process, and getcwd, with failures turned into a fallback text or an empty one.
std::string ExecutablePath() {
    // readlink does not say how long the path is: grow until it fits.
    for (size_t nSize = 256; nSize <= 65536; nSize *= 2) {
        std::vector<char> buf(nSize);
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return std::string();
        // A path that is cut short gives no error, so a result that fills the buffer may be
        // incomplete: exactly 256 bytes go round again with 512.
        if (static_cast<size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<size_t>(n));
    }
    return std::string();
}

std::string ProcessCommandLine() {
    std::ifstream f("/proc/self/cmdline", std::ios::binary);
    std::string strArgs((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (strArgs.empty())
        return program_invocation_name;
    // Each argument ends in a NUL; dropping the last one keeps a stray space off the end.
    if (strArgs.back() == '\0')
        strArgs.pop_back();
    for (char& c : strArgs) {
        if (c == '\0')
            c = ' ';
    }
    return strArgs;
}

std::string ProcessName() { return program_invocation_short_name; }

std::string CurrentFolder() {
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE || buf.size() >= 65536)
            return ".";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}
