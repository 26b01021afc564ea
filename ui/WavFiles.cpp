// SPDX-License-Identifier: MIT
#include "ui/WavFiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace {
// Shown as "*.wav"; the pattern spells out both cases of each letter, since
// some desktops' dialogs match patterns case-sensitively.
const char kWavFilter[] = "*.wav (*.[wW][aA][vV])";

// Case decides only between names that are otherwise equal, so "A.wav" and "a.wav" still get a
// fixed order. std::sort does not keep the input order of equals.
bool NameLess(const QString& a, const QString& b) {
    int n = a.compare(b, Qt::CaseInsensitive);
    return n != 0 ? n < 0 : a < b;
}

QStringList WavFilesInFolder(const QString& strFolder) {
    QDir dir(strFolder);
    QStringList names;
    // Without QDir::Hidden the listing leaves hidden files out. Order does not matter here, as the
    // names are sorted below.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& info : entries) {
        if (IsWavName(info.fileName()))
            names.append(info.fileName());
    }
    std::sort(names.begin(), names.end(), NameLess);
    QStringList paths;
    for (const QString& name : names)
        paths.append(dir.filePath(name));
    return paths;
}
}  // namespace

bool IsWavName(const QString& strName) {
    return strName.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive);
}

std::unique_ptr<QFileDialog> MakeOpenWavDialog(QWidget* pOwner, const QString& strFolder) {
    auto dlg = std::make_unique<QFileDialog>(pOwner);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    dlg->setFileMode(QFileDialog::ExistingFiles);
    // Hides the bracketed pattern, so the user sees "*.wav" alone.
    dlg->setOption(QFileDialog::HideNameFilterDetails);
    dlg->setNameFilter(QString::fromLatin1(kWavFilter));
    dlg->setDefaultSuffix(QStringLiteral("wav"));
    dlg->setDirectory(strFolder);
    return dlg;
}

QStringList WavFilesFromDrop(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        // toLocalFile() gives an empty string for a URL that is not a local file, so such a URL is
        // skipped first.
        if (!url.isLocalFile())
            continue;
        QString strPath = url.toLocalFile();
        QFileInfo info(strPath);
        // The folder test comes before the name test, so a folder named "x.wav" is listed for its
        // files and not added as a file itself.
        if (info.isDir())
            paths.append(WavFilesInFolder(strPath));
        else if (info.isFile() && IsWavName(info.fileName()))
            paths.append(QDir::cleanPath(strPath));
    }
    return paths;
}
