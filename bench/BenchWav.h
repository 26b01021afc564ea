// SPDX-License-Identifier: MIT
#pragma once
// Sources the benchmarks write for themselves: in a folder in memory where
// there is one, so that the disk does not decide.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

class CBenchFolder {
public:
    CBenchFolder() {
        std::string strTemplate = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        strTemplate += "/snipwright-bench.XXXXXX";
        if (!mkdtemp(strTemplate.data()))
            throw std::runtime_error("no temporary folder");
        m_strPath = strTemplate;
    }
    ~CBenchFolder() {
        std::remove(Path("src.wav").c_str());
        std::remove(Path("out.wav").c_str());
        rmdir(m_strPath.c_str());
    }
    std::string Path(const char* pszName) const { return m_strPath + "/" + pszName; }

private:
    std::string m_strPath;
};

inline void PutLe(std::ofstream& out, uint32_t v, int nBytes) {
    for (int i = 0; i < nBytes; ++i)
        out.put(static_cast<char>(v >> (8 * i)));
}

// The 44-byte header of a PCM file whose nData bytes of samples follow.
inline void WritePcmHeader(std::ofstream& out, uint16_t nChannels, uint32_t nRate, uint16_t wBits, uint32_t nData) {
    const uint16_t nAlign = static_cast<uint16_t>(nChannels * (wBits / 8));
    out.write("RIFF", 4);
    PutLe(out, 36 + nData, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, nChannels, 2);
    PutLe(out, nRate, 4);
    PutLe(out, nRate * nAlign, 4);
    PutLe(out, nAlign, 2);
    PutLe(out, wBits, 2);
    out.write("data", 4);
    PutLe(out, nData, 4);
}
