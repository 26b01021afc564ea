// SPDX-License-Identifier: MIT
#include "ui/preview/PreviewPlayer.h"

#include "preview/CutStream.h"
#include "preview/ListenFormat.h"
#include "res/Strings.h"
#include "ui/kit/Resources.h"
#include "ui/sound/SoundOutput.h"

#include <QIODevice>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// How much is read and shaped ahead of what the output has taken, and how
// much the output holds: enough that a busy disk or machine is not heard.
// A play starts all the same as soon as the server has its first period:
// the output's buffer fills from what is read ahead at once.
constexpr int kAheadMs = 1000;
constexpr int kOutputBufferMs = 400;
// How often the window hears where the play is.
constexpr int kPositionEveryMs = 25;
// Bytes of the file read at a time.
constexpr size_t kReadBytes = 64 * 1024;

// The desktop's default output now; null where there is none or no module.
std::shared_ptr<const ISoundDevice> DefaultDevice() {
    ISoundOutput* pOutput = LoadSoundOutput();
    return pOutput ? pOutput->DefaultDevice() : nullptr;
}

std::optional<SListenFormat> ListenFormatFor(const ISoundDevice* pDevice, const SWaveFormat& fmt) {
    if (!pDevice)
        return std::nullopt;
    return ChooseListenFormat(fmt, [pDevice](const SListenFormat& f) { return pDevice->Takes(f); });
}

// The new file for the output: read ahead, shaped and converted, handed out
// as the output asks for it.
class CCutDevice : public QIODevice {
public:
    CCutDevice(CCutStream& stream, const SListenFormat& out)
        : m_stream(stream), m_converter(stream.Format(), out),
          m_nAhead(static_cast<size_t>(out.FrameBytes()) * out.nRate * kAheadMs / 1000) {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return static_cast<qint64>(m_ahead.size() - m_nTaken) + QIODevice::bytesAvailable();
    }
    bool atEnd() const override { return m_bEnd && m_nTaken == m_ahead.size(); }
    bool Failed() const { return m_bFailed; }
    // Output bytes handed out so far.
    uint64_t Given() const { return m_nGiven; }
    // Reads ahead up to the mark, or to the stream's end.
    void ReadAhead() {
        if (m_nTaken > 0 && m_nTaken * 2 >= m_ahead.size()) {
            m_ahead.erase(m_ahead.begin(), m_ahead.begin() + static_cast<long>(m_nTaken));
            m_nTaken = 0;
        }
        std::vector<uint8_t> block(kReadBytes);
        while (!m_bEnd && m_ahead.size() - m_nTaken < m_nAhead) {
            const int64_t n = m_stream.Read(block.data(), block.size());
            if (n <= 0) {
                m_bFailed = n < 0;
                m_bEnd = true;
                break;
            }
            m_converter.Convert(block.data(), static_cast<size_t>(n), m_ahead);
        }
    }
    const CListenConverter& Converter() const { return m_converter; }

protected:
    qint64 readData(char* pData, qint64 nMax) override {
        if (m_ahead.size() - m_nTaken < m_nAhead / 2)
            ReadAhead();
        const size_t n = std::min(static_cast<size_t>(nMax), m_ahead.size() - m_nTaken);
        std::copy_n(m_ahead.data() + m_nTaken, n, pData);
        m_nTaken += n;
        m_nGiven += n;
        return static_cast<qint64>(n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    CCutStream& m_stream;
    CListenConverter m_converter;
    size_t m_nAhead;
    std::vector<uint8_t> m_ahead;
    size_t m_nTaken = 0;
    uint64_t m_nGiven = 0;
    bool m_bEnd = false;
    bool m_bFailed = false;
};

}  // namespace

// What one play needs, handed to the feeding thread.
struct SPlayOrder {
    unsigned nPlay = 0;
    std::string strPath;
    std::shared_ptr<const SWaveSummary> summary;
    SCutTimes times;
    uint64_t nFrom = 0;
    std::shared_ptr<const ISoundDevice> device;
    SListenFormat out;
};

// Lives on the player's thread: opens the new file, feeds the output and
// tells where the play is until it ends.
class CPlayFeed : public QObject {
    Q_OBJECT
public:
    CPlayFeed() {
        // A child, so that it moves to the player's thread with the feed.
        m_pTimer = new QTimer(this);
        m_pTimer->setInterval(kPositionEveryMs);
        connect(m_pTimer, &QTimer::timeout, this, &CPlayFeed::OnTick);
    }
    ~CPlayFeed() override { Close(); }

    void Start(const SPlayOrder& order) {
        Close();
        m_nPlay = order.nPlay;
        m_out = order.out;
        m_stream = std::make_unique<CCutStream>();
        if (m_stream->Open(order.strPath, *order.summary, order.times) != EClipError::None) {
            End(EPlayEnd::SourceFailed);
            return;
        }
        m_stream->Seek(order.nFrom);
        m_nFrom = m_stream->Tell();
        m_nFrameBytes = std::max<uint64_t>(1, order.summary->fmt.rec.nBlockAlign);
        m_device = std::make_unique<CCutDevice>(*m_stream, order.out);
        m_device->ReadAhead();  // the output's first request is answered at once
        m_sink = order.device->NewSink(order.out,
                                       int64_t{order.out.FrameBytes()} * order.out.nRate * kOutputBufferMs / 1000);
        if (!m_sink->Start(m_device.get())) {
            End(EPlayEnd::OutputFailed);
            return;
        }
        m_pTimer->start();
    }

    void Stop(unsigned nPlay) {
        if (nPlay == m_nPlay)
            Close();
    }

signals:
    void Progress(unsigned nPlay, uint64_t nOffset);
    void Ended(unsigned nPlay, EPlayEnd end);

private:
    // Output bytes heard so far, by the output's own clock.
    uint64_t Heard() const {
        const auto nFrames = static_cast<uint64_t>(m_sink->PlayedUs()) * m_out.nRate / 1000000;
        return nFrames * static_cast<uint64_t>(m_out.FrameBytes());
    }
    // The output's clock once nBytes have been played: whole microseconds,
    // rounded down as the output counts them. Heard rounds the clock down
    // again, and may stay a frame short of the bytes given.
    int64_t ClockAt(uint64_t nBytes) const {
        return static_cast<int64_t>(nBytes / static_cast<uint64_t>(m_out.FrameBytes()) * 1000000 / m_out.nRate);
    }

    void OnTick() {
        if (!m_sink)
            return;
        const uint64_t nHeard = std::min(Heard(), m_device->Given());
        emit Progress(m_nPlay, m_nFrom + m_device->Converter().SourceFrames(nHeard) * m_nFrameBytes);
        // The output closes once the last byte given has been heard: closed
        // earlier, it would drop what it still holds.
        const bool bDone = m_device->atEnd() && m_sink->PlayedUs() >= ClockAt(m_device->Given());
        if (m_device->Failed())
            End(EPlayEnd::SourceFailed);
        else if (bDone)
            End(EPlayEnd::Done);
        else if (m_sink->HasStopped())
            End(EPlayEnd::OutputFailed);
    }

    void End(EPlayEnd end) {
        Close();
        emit Ended(m_nPlay, end);
    }

    // What a play holds, in the order it goes: the output first, then what
    // it reads.
    struct SClosedPlay {
        std::unique_ptr<CCutStream> stream;
        std::unique_ptr<CCutDevice> device;
        std::unique_ptr<ISoundSink> sink;
    };

    // The output stops at once and goes, with what it reads, from an event of
    // its own: deleted, it handles the thread's pending events, and the next
    // play's start among them would set up its output inside this one's end,
    // which would then delete what the new output reads.
    void Close() {
        m_pTimer->stop();
        if (!m_sink && !m_device && !m_stream)
            return;
        if (m_sink)
            m_sink->Stop();
        auto closed = std::make_shared<SClosedPlay>(SClosedPlay{std::move(m_stream), std::move(m_device), std::move(m_sink)});
        QMetaObject::invokeMethod(this, [closed] {}, Qt::QueuedConnection);
    }

    unsigned m_nPlay = 0;
    SListenFormat m_out;
    uint64_t m_nFrom = 0;
    uint64_t m_nFrameBytes = 1;
    std::unique_ptr<CCutStream> m_stream;
    std::unique_ptr<CCutDevice> m_device;
    std::unique_ptr<ISoundSink> m_sink;
    QTimer* m_pTimer;
};

CPreviewPlayer::CPreviewPlayer(QObject* pParent) : QObject(pParent) {}

const QString& CPreviewPlayer::WhyNoOutput() const {
    if (!m_strNoOutput) {
        QString strWhy;
        if (!LoadSoundOutput(&strWhy))
            m_strNoOutput = LoadStringResource(IDS_PREVIEW_NO_MODULE).arg(strWhy);
        else if (!DefaultDevice())
            m_strNoOutput = LoadStringResource(IDS_PREVIEW_NO_OUTPUT);
        else
            m_strNoOutput.emplace();
    }
    return *m_strNoOutput;
}

CPreviewPlayer::~CPreviewPlayer() {
    if (!m_pThread)
        return;
    // The feed goes on its own thread, where its output lives, before the
    // thread ends: a play under way stops at once.
    QMetaObject::invokeMethod(m_pFeed, [pFeed = m_pFeed] { delete pFeed; }, Qt::BlockingQueuedConnection);
    m_pThread->quit();
    m_pThread->wait();
    delete m_pThread;
}

QString CPreviewPlayer::WhyNotPlayable(const SWaveFormat& fmt) const {
    if (!WhyNoOutput().isEmpty())
        return WhyNoOutput();
    if (!ListenFormatFor(DefaultDevice().get(), fmt))
        return LoadStringResource(IDS_PREVIEW_NO_FORM);
    return QString();
}

void CPreviewPlayer::Play(const std::string& strPath, std::shared_ptr<const SWaveSummary> summary,
                          const SCutTimes& times, uint64_t nFrom) {
    Stop();
    m_strWhyEnded.clear();
    SPlayOrder order;
    order.device = DefaultDevice();
    const std::optional<SListenFormat> out =
        summary ? ListenFormatFor(order.device.get(), summary->fmt) : std::nullopt;
    if (!out)
        return;
    if (!m_pThread) {
        m_pThread = new QThread;
        m_pFeed = new CPlayFeed;
        m_pFeed->moveToThread(m_pThread);
        connect(m_pFeed, &CPlayFeed::Progress, this, &CPreviewPlayer::OnProgress);
        connect(m_pFeed, &CPlayFeed::Ended, this, &CPreviewPlayer::OnEnded);
        m_pThread->start();
    }
    order.nPlay = ++m_nPlay;
    order.strPath = strPath;
    order.summary = std::move(summary);
    order.times = times;
    order.nFrom = nFrom;
    order.out = *out;
    m_bPlaying = true;
    QMetaObject::invokeMethod(m_pFeed, [pFeed = m_pFeed, order] { pFeed->Start(order); });
}

void CPreviewPlayer::Stop() {
    if (!m_bPlaying)
        return;
    m_bPlaying = false;
    QMetaObject::invokeMethod(m_pFeed, [pFeed = m_pFeed, nPlay = m_nPlay] { pFeed->Stop(nPlay); });
    ++m_nPlay;  // what the stopped play still says counts no more
    emit Stopped();
}

void CPreviewPlayer::OnProgress(unsigned nPlay, uint64_t nOffset) {
    if (nPlay == m_nPlay && m_bPlaying)
        emit Position(nOffset);
}

void CPreviewPlayer::OnEnded(unsigned nPlay, EPlayEnd end) {
    if (nPlay != m_nPlay || !m_bPlaying)
        return;
    m_bPlaying = false;
    m_strWhyEnded.clear();
    if (end == EPlayEnd::SourceFailed)
        m_strWhyEnded = LoadStringResource(IDS_PREVIEW_SOURCE_FAILED);
    else if (end == EPlayEnd::OutputFailed)
        m_strWhyEnded = LoadStringResource(IDS_PREVIEW_OUTPUT_FAILED);
    emit Stopped();
}

#include "PreviewPlayer.moc"
