// SPDX-License-Identifier: MIT
#pragma once
// Which files reach the source list: the open-files dialog as the window
// prepares it, and the rule for files and folders dropped onto the list.

#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>

class QFileDialog;
class QWidget;

// A name that ends in ".wav", in any case.
bool IsWavName(const QString& strName);

// The open dialog for WAV files: several existing files, the one filter
// "*.wav" in any case, the default suffix "wav", starting in strFolder.
std::unique_ptr<QFileDialog> MakeOpenWavDialog(QWidget* pOwner, const QString& strFolder);

// The local paths a drop adds, in order: each WAV file as it is, each folder
// as the WAV files directly inside it sorted by name; everything else left out.
QStringList WavFilesFromDrop(const QList<QUrl>& urls);
