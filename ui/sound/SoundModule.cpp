// SPDX-License-Identifier: MIT
// snipwright-sound.so: the sound output through Qt Multimedia, which the
// window loads when its first preview opens (SoundOutput.h).
#include "ui/sound/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace {

// Puts Qt Multimedia behind the program's sound interfaces. The exported entry hands out one
// static COutput, which wraps the desktop's current default device in a CDevice, which in turn
// makes a CSink for a play. The format check and the sink's constructor both convert through
// QtFormat, so the format asked about is the format opened.
QAudioFormat::SampleFormat QtSample(EListenSample s) {
    switch (s) {
    case EListenSample::UInt8: return QAudioFormat::UInt8;
    case EListenSample::Int16: return QAudioFormat::Int16;
    case EListenSample::Int32: return QAudioFormat::Int32;
    case EListenSample::Float: return QAudioFormat::Float;
    }
    // Reached only by a value outside the four cases; Qt counts a format with an unknown sample
    // type as invalid.
    return QAudioFormat::Unknown;
}

QAudioFormat QtFormat(const SListenFormat& f) {
    QAudioFormat format;
    format.setSampleFormat(QtSample(f.sample));
    format.setChannelCount(f.nChannels);
    format.setSampleRate(static_cast<int>(f.nRate));
    return format;
}

class CSink : public ISoundSink {
public:
    CSink(const QAudioDevice& device, const SListenFormat& format, int64_t nBufferBytes)
        : m_sink(device, QtFormat(format)) {
        // Set before Start, because Qt ignores a new buffer size once the sink is running.
        m_sink.setBufferSize(static_cast<qsizetype>(nBufferBytes));
    }
    ~CSink() override { m_sink.stop(); }

    bool Start(QIODevice* pSource) override {
        m_sink.start(pSource);
        // A failed start leaves the sink in the stopped state, which is the only sign start itself
        // gives.
        return m_sink.state() != QAudio::StoppedState;
    }
    void Stop() override { m_sink.stop(); }
    int64_t PlayedUs() const override { return m_sink.processedUSecs(); }
    bool HasStopped() const override {
        // Also true before Start, since a new sink begins in the stopped state.
        return m_sink.error() == QAudio::FatalError || m_sink.state() == QAudio::StoppedState;
    }

private:
    QAudioSink m_sink;
};

class CDevice : public ISoundDevice {
public:
    explicit CDevice(QAudioDevice device) : m_device(std::move(device)) {}

    bool Takes(const SListenFormat& f) const override {
        // The rate is tested first because QtFormat casts it to int: 3000000000 would turn into
        // -1294967296.
        return f.nRate <= static_cast<uint32_t>(INT32_MAX) && m_device.isFormatSupported(QtFormat(f));
    }
    std::unique_ptr<ISoundSink> NewSink(const SListenFormat& f, int64_t nBufferBytes) const override {
        return std::make_unique<CSink>(m_device, f, nBufferBytes);
    }

private:
    QAudioDevice m_device;
};

class COutput : public ISoundOutput {
public:
    std::shared_ptr<const ISoundDevice> DefaultDevice() const override {
        QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return nullptr;
        return std::make_shared<CDevice>(std::move(device));
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT ISoundOutput* SNIP_SOUND_MODULE_ENTRY() {
    static COutput output;
    return &output;
}
