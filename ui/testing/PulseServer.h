// SPDX-License-Identifier: MIT
// A sound server of the caller's own, for hearing a play without speakers: a
// PulseAudio daemon on a socket in a fresh folder, with one null sink of
// 16-bit stereo at 44100 Hz whose monitor records exactly what is played.
// The daemon ends, always, when the object goes. Where it cannot start (no
// pulseaudio, no parec, a daemon that refuses), WhyNot says why.
#pragma once

#include <sys/types.h>

#include <string>

class CPulseServer {
public:
    CPulseServer();
    ~CPulseServer();
    CPulseServer(const CPulseServer&) = delete;
    CPulseServer& operator=(const CPulseServer&) = delete;

    bool IsRunning() const { return m_pid > 0; }
    const std::string& WhyNot() const { return m_strWhyNot; }
    // The address a client is given in PULSE_SERVER.
    std::string Address() const { return "unix:" + m_strDir + "/native"; }
    // Makes this process's sound output the server's: before the first use
    // of the sound output.
    void UseInThisProcess() const;

    // Records the sink's monitor into strFile (raw 16-bit stereo at 44100 Hz)
    // until StopRecording; a new recording ends the one under way.
    bool StartRecording(const std::string& strFile);
    void StopRecording();
    // Ends the daemon now, as a sound server that dies under its clients.
    void Stop();

private:
    std::string m_strDir;
    std::string m_strWhyNot;
    pid_t m_pid = -1;
    pid_t m_recorder = -1;
};
