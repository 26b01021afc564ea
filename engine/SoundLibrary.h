// SPDX-License-Identifier: MIT
#pragma once
// The sound library (libsndfile) is loaded when a file first needs it, not
// when a program starts: a batch of WAV files, and a window that never meets
// another format, go without it and the dozen codec libraries it brings.
// Include this instead of <sndfile.h>: the library's calls below then go
// through a table filled on the first call. Where the library cannot be
// loaded, every call fails as the library's own do (no file opens, no format
// is accepted) and sf_strerror tells why, so each cut or preview that needed
// it says so in its message.

#include <sndfile.h>

#include <string>

// What the loader asks the system for: the library's SONAME, which the
// package declares.
inline constexpr const char kSoundLibraryName[] = "libsndfile.so.1";

// Every call of the library this project makes.
#define SNIP_SOUND_LIBRARY_CALLS(X)                                                                                    \
    X(sf_open_virtual)                                                                                                 \
    X(sf_close)                                                                                                        \
    X(sf_command)                                                                                                      \
    X(sf_error)                                                                                                        \
    X(sf_error_number)                                                                                                 \
    X(sf_strerror)                                                                                                     \
    X(sf_format_check)                                                                                                 \
    X(sf_get_string)                                                                                                   \
    X(sf_set_string)                                                                                                   \
    X(sf_seek)                                                                                                         \
    X(sf_readf_short)                                                                                                  \
    X(sf_readf_int)                                                                                                    \
    X(sf_readf_float)                                                                                                  \
    X(sf_readf_double)                                                                                                 \
    X(sf_writef_short)                                                                                                 \
    X(sf_writef_int)                                                                                                   \
    X(sf_writef_float)                                                                                                 \
    X(sf_writef_double)

struct SSoundLibrary {
#define SNIP_SOUND_LIBRARY_MEMBER(name) decltype(&::name) name;
    SNIP_SOUND_LIBRARY_CALLS(SNIP_SOUND_LIBRARY_MEMBER)
#undef SNIP_SOUND_LIBRARY_MEMBER
};

// The library's calls, loaded on the first use (by any thread); where it
// cannot be loaded, calls that fail and say why.
const SSoundLibrary& SoundLibrary();

// Why the library could not be loaded ("libsndfile.so.1: cannot open shared
// object file: ..."); empty before the first use and once it is loaded.
std::string SoundLibraryFailure();

// For tests: the next use loads the library of this name instead (a missing
// one shows what a system without the library does); the default name again
// with kSoundLibraryName. Not for use while another thread calls the library.
void ReloadSoundLibraryAs(const char* pszName);

#ifndef SNIP_SOUND_LIBRARY_TABLE
#define sf_open_virtual SoundLibrary().sf_open_virtual
#define sf_close SoundLibrary().sf_close
#define sf_command SoundLibrary().sf_command
#define sf_error SoundLibrary().sf_error
#define sf_error_number SoundLibrary().sf_error_number
#define sf_strerror SoundLibrary().sf_strerror
#define sf_format_check SoundLibrary().sf_format_check
#define sf_get_string SoundLibrary().sf_get_string
#define sf_set_string SoundLibrary().sf_set_string
#define sf_seek SoundLibrary().sf_seek
#define sf_readf_short SoundLibrary().sf_readf_short
#define sf_readf_int SoundLibrary().sf_readf_int
#define sf_readf_float SoundLibrary().sf_readf_float
#define sf_readf_double SoundLibrary().sf_readf_double
#define sf_writef_short SoundLibrary().sf_writef_short
#define sf_writef_int SoundLibrary().sf_writef_int
#define sf_writef_float SoundLibrary().sf_writef_float
#define sf_writef_double SoundLibrary().sf_writef_double
#endif
