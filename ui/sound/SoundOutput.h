// SPDX-License-Identifier: MIT
#pragma once
// The desktop's sound output as the preview's player uses it. Qt Multimedia,
// and through it the sound server's client, live in a module of their own
// (snipwright-sound.so, SoundModule.cpp), loaded when the first preview
// opens: a window that never previews a file loads neither, and starts as
// fast as one that has no sound at all.

#include "preview/ListenFormat.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QIODevice;

// One play's output: made, used and destroyed on one thread; destroyed, it
// stops at once. Its destruction may handle the thread's pending events
// (Qt's PulseAudio output does).
class ISoundSink {
public:
    virtual ~ISoundSink() = default;
    // Starts pulling the sound from pSource; false when the output did not start.
    virtual bool Start(QIODevice* pSource) = 0;
    // Stops at once: the source is read no more. Handles no events.
    virtual void Stop() = 0;
    // Microseconds of sound the output has played so far.
    virtual int64_t PlayedUs() const = 0;
    // The output has stopped by itself, or failed.
    virtual bool HasStopped() const = 0;
};

// An output device; its sinks may be made on any thread.
class ISoundDevice {
public:
    virtual ~ISoundDevice() = default;
    virtual bool Takes(const SListenFormat& format) const = 0;
    // A sink on this device that holds nBufferBytes, for the calling thread.
    virtual std::unique_ptr<ISoundSink> NewSink(const SListenFormat& format, int64_t nBufferBytes) const = 0;
};

class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    // The desktop's default output as it is now; null where there is none.
    virtual std::shared_ptr<const ISoundDevice> DefaultDevice() const = 0;
};

// The module's file, found in lib/snipwright/modules/ beside the programs' folder,
// and the function it exports, which gives its one ISoundOutput.
inline constexpr const char kSoundModuleFromPrograms[] = "../lib/snipwright/modules/snipwright-sound.so";
#define SNIP_SOUND_MODULE_ENTRY SnipwrightSoundOutput
using SoundModuleEntry = ISoundOutput* (*)();

// The sound output, the module loaded on the first call (on the window's
// thread); null where the module cannot be loaded, and then pstrWhy, if
// given, says why in the loader's words (its path and the system's reason).
ISoundOutput* LoadSoundOutput(QString* pstrWhy = nullptr);

// For tests: the module is looked for at this path instead (empty: where
// the programs find it), and loaded anew on the next call.
void LoadSoundModuleFrom(const std::string& strPath);
