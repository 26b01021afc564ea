// SPDX-License-Identifier: MIT
#pragma once
// Plays the new file of the preview's source as the cut would write it,
// through the desktop's sound server (Qt Multimedia's audio output). The
// reading, the shaping and the feeding of the output run on a thread of the
// player's own, which reads ahead of what is heard; the window's thread only
// starts, stops and hears where the play has got to.

#include "engine/CutTimes.h"
#include "preview/WaveSummary.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QThread;
class CPlayFeed;

// How a play ended: at the new file's end (or stopped), or cut short.
enum class EPlayEnd { Done, SourceFailed, OutputFailed };

class CPreviewPlayer : public QObject {
    Q_OBJECT
public:
    explicit CPreviewPlayer(QObject* pParent = nullptr);
    ~CPreviewPlayer() override;
    CPreviewPlayer(const CPreviewPlayer&) = delete;
    CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

    // Why nothing can be played here (no sound server, no output device);
    // empty when something can. Asked once per player, on the first call:
    // the sound output's module and its server are not waited for while the
    // player is made, nor before a source's reading has begun.
    const QString& WhyNoOutput() const;
    // Why this file cannot be played on the output; empty when it can.
    QString WhyNotPlayable(const SWaveFormat& fmt) const;

    // Plays the new file that the times cut from the source the summary
    // describes, from byte nFrom of its sample data on; a play under way
    // ends first. The times must have passed IsLengthBelowZones.
    void Play(const std::string& strPath, std::shared_ptr<const SWaveSummary> summary, const SCutTimes& times,
              uint64_t nFrom = 0);
    void Stop();
    bool IsPlaying() const { return m_bPlaying; }
    // Why the last play ended before its end; empty when it reached it, was
    // stopped, or is still under way.
    const QString& WhyEnded() const { return m_strWhyEnded; }
    void ForgetWhyEnded() { m_strWhyEnded.clear(); }

signals:
    // Where the play has got to, in bytes of the new file's sample data.
    void Position(uint64_t nOffset);
    // The play has ended: at the new file's end, by Stop, or because the
    // source or the output failed.
    void Stopped();

private:
    void OnProgress(unsigned nPlay, uint64_t nOffset);
    void OnEnded(unsigned nPlay, EPlayEnd end);

    mutable std::optional<QString> m_strNoOutput;
    QString m_strWhyEnded;
    QThread* m_pThread = nullptr;
    CPlayFeed* m_pFeed = nullptr;  // lives on m_pThread
    unsigned m_nPlay = 0;          // the play whose news counts
    bool m_bPlaying = false;
};
