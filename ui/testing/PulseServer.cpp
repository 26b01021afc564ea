// SPDX-License-Identifier: MIT
#include "ui/testing/PulseServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kSink = "snipnull";

bool OnPath(const char* pszName) {
    const char* pszPath = std::getenv("PATH");
    std::istringstream dirs(pszPath ? pszPath : "/usr/bin:/bin");
    for (std::string strDir; std::getline(dirs, strDir, ':');) {
        if (::access((strDir + "/" + pszName).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// Runs args with the server's folder as its home, its output into strOut.
// Everything the child needs is made before the fork: the caller may have
// threads, and the child does nothing but what is safe until it runs args.
pid_t Spawn(const std::vector<std::string>& args, const std::string& strDir, const std::string& strOut,
            const std::string& strServer) {
    // Its own folder for every place a daemon or client keeps things, so
    // that nothing of the caller's session is touched.
    const std::vector<std::string> set = {"HOME=" + strDir,          "XDG_RUNTIME_DIR=" + strDir,
                                          "XDG_CONFIG_HOME=" + strDir, "PULSE_RUNTIME_PATH=" + strDir,
                                          "PULSE_STATE_PATH=" + strDir, "PULSE_SERVER=" + strServer};
    std::vector<std::string> env;
    for (char** p = environ; *p; ++p) {
        const std::string strVar = *p;
        const std::string strName = strVar.substr(0, strVar.find('='));
        bool bSet = strName == "DBUS_SESSION_BUS_ADDRESS";
        for (const std::string& s : set)
            bSet = bSet || s.compare(0, strName.size() + 1, strName + "=") == 0;
        if (!bSet)
            env.push_back(strVar);
    }
    env.insert(env.end(), set.begin(), set.end());
    std::vector<char*> envp, argv;
    for (const std::string& s : env)
        envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);
    for (const std::string& s : args)
        argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // A caller that dies without its destructor (a crash, a kill) takes the
    // server with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        ::_exit(127);
    const int fd = ::open(strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

void End(pid_t& pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int nStatus = 0;
    while (::waitpid(pid, &nStatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &nStatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid = -1;
}

bool Connects(const std::string& strSocket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, strSocket.c_str(), sizeof addr.sun_path - 1);
    const bool bOk = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return bOk;
}

std::string LastLine(const std::string& strFile) {
    std::ifstream in(strFile);
    std::string strLine, strLast;
    while (std::getline(in, strLine)) {
        if (!strLine.empty() && strLine.rfind("W: ", 0) != 0)
            strLast = strLine;
    }
    return strLast;
}

}  // namespace

CPulseServer::CPulseServer() {
    if (!OnPath("pulseaudio") || !OnPath("parec")) {
        m_strWhyNot = "pulseaudio or parec is not installed (packages pulseaudio, pulseaudio-utils)";
        return;
    }
    char szDir[] = "/tmp/snip-pulse-XXXXXX";
    if (!::mkdtemp(szDir)) {
        m_strWhyNot = std::string("no folder for the sound server: ") + std::strerror(errno);
        return;
    }
    m_strDir = szDir;
    // No rewinds: a stream that starts on a running sink would otherwise be
    // mixed into what the monitor has already recorded, and its first
    // milliseconds would never reach the monitor.
    std::ofstream(m_strDir + "/server.pa")
        << "load-module module-native-protocol-unix socket=" << m_strDir << "/native auth-anonymous=1\n"
        << "load-module module-null-sink sink_name=" << kSink << " format=s16le rate=44100 channels=2 norewinds=1\n"
        << "set-default-sink " << kSink << "\n";
    // As root it runs as the user it is, without the system mode's daemon user.
    m_pid = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                   "--use-pid-file=no", "--system=no", "--log-target=stderr", "-F", m_strDir + "/server.pa"},
                  m_strDir, m_strDir + "/server.log", Address());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Connects(m_strDir + "/native")) {
        int nStatus = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &nStatus, WNOHANG) != 0 || std::chrono::steady_clock::now() > deadline) {
            if (m_pid > 0 && ::waitpid(m_pid, &nStatus, WNOHANG) == 0)
                End(m_pid);
            m_pid = -1;
            m_strWhyNot = "the sound server did not start: " + LastLine(m_strDir + "/server.log");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

CPulseServer::~CPulseServer() {
    Stop();
    if (!m_strDir.empty()) {
        std::error_code error;  // a folder left in the temporary place is no failure of the test
        std::filesystem::remove_all(m_strDir, error);
    }
}

void CPulseServer::Stop() {
    StopRecording();
    End(m_pid);
}

void CPulseServer::UseInThisProcess() const { ::setenv("PULSE_SERVER", Address().c_str(), 1); }

bool CPulseServer::StartRecording(const std::string& strFile) {
    StopRecording();
    if (!IsRunning())
        return false;
    m_recorder = Spawn({"sh", "-c",
                        std::string("exec parec --device=") + kSink +
                            ".monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=10 > '" + strFile +
                            "' 2>> '" + m_strDir + "/parec.log'"},
                       m_strDir, "/dev/null", Address());
    return m_recorder > 0;
}

void CPulseServer::StopRecording() { End(m_recorder); }
