// SPDX-License-Identifier: MIT
#pragma once
// What the fuzz targets share: a scratch folder in memory where one is at
// hand, whole files in and out, the times of a control block, and checks
// that stop the run loudly.

#include "engine/CutTimes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A broken promise of the code under test: libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                          \
    do {                                                                          \
        if (!(cond)) {                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                         \
        }                                                                         \
    } while (0)

// One folder for the whole run, made at the first call and emptied by the
// caller after every input.
const std::string& ScratchFolder();

bool WriteWhole(const std::string& strPath, const uint8_t* pData, size_t nSize);
// Empty when the file cannot be read.
Bytes ReadWhole(const std::string& strPath);
// Names in the folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& strFolder);
// Removes every plain file in the folder.
void EmptyFolder(const std::string& strFolder);

// The four bytes at p, lowest first; of b, those at nAt, which b must hold.
uint32_t Le32(const uint8_t* p);
uint32_t Le32At(const Bytes& b, size_t nAt);
uint64_t Le64At(const Bytes& b, size_t nAt);

// The six times of the cutting targets' 15-byte control block: bytes 3-14
// hold them in ms, 16-bit little-endian, in the order from, fade-in, head
// blank, length, fade-out, tail blank; bit i of byte 0 set makes time i count
// down from 0xFFFFFFFF instead of up from 0.
constexpr size_t kControlSize = 15;
SCutTimes ControlTimes(const uint8_t* pControl);
