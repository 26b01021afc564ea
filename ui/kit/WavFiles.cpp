// SPDX-License-Identifier: MIT
#include "ui/kit/WavFiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

#include "paths/SoundFormats.h"
#include "platform/FolderEntries.h"
#include "platform/Folders.h"
#include "platform/SourcePath.h"
#include "res/Strings.h"
#include "ui/kit/Resources.h"

namespace {
bool NameLess(const QString& a, const QString& b) {
    int n = a.compare(b, Qt::CaseInsensitive);
    return n != 0 ? n < 0 : a < b;
}

// The folder's entries by their bytes, as the file system names them: Qt's
// own listing leaves out a name that is not valid UTF-8. Each sound file (not
// hidden, links followed) is passed on as shown, for PathBytesOf to find or
// to report, as a dropped file is.
QStringList SoundFilesInFolder(const std::string& strFolder) {
    const std::string strPrefix = !strFolder.empty() && strFolder.back() == '/' ? strFolder : strFolder + "/";
    QStringList paths;
    for (const std::string& strName : FolderEntryNames(strFolder)) {
        const QString strShown = QString::fromStdString(strName);
        if (strName[0] != '.' && IsSoundFileName(strShown) && IsRegularFile(strPrefix + strName))
            paths.append(QString::fromStdString(strPrefix + strName));
    }
    std::sort(paths.begin(), paths.end(), NameLess);
    return paths;
}

// "*.[fF][lL][aA][cC]": some desktops' dialogs match patterns case by case.
QString AnyCasePattern(const char* pszExtension) {
    QString strPattern = QStringLiteral("*.");
    for (const char* p = pszExtension; *p; ++p) {
        const QChar c = QLatin1Char(*p);
        strPattern += c.isLetter() ? QStringLiteral("[%1%2]").arg(c, c.toUpper()) : QString(c);
    }
    return strPattern;
}

// "*.aif *.aiff *.aifc", shown, or their patterns in any case.
QString ExtensionList(const SSoundFormat& row, bool bPatterns) {
    QStringList list;
    for (const char* pszExtension : row.extensions)
        list.append(bPatterns ? AnyCasePattern(pszExtension) : QStringLiteral("*.") + QLatin1String(pszExtension));
    return list.join(QLatin1Char(' '));
}
}  // namespace

bool IsSoundFileName(const QString& strName) { return IsSoundSourceName(strName.toStdString()); }

QStringList SoundFileFilters() {
    QStringList every, filters;
    for (const SSoundFormat& row : SoundFormats()) {
        every.append(ExtensionList(row, true));
        // The WAV entry is the one the window always had.
        filters.append(row.format == ESoundFormat::Wav
                           ? LoadStringResource(IDS_WAV_FILTER)
                           : QStringLiteral("%1 (%2)").arg(ExtensionList(row, false), ExtensionList(row, true)));
    }
    filters.prepend(QStringLiteral("%1 (%2)").arg(LoadStringResource(IDS_AUDIO_FILTER), every.join(QLatin1Char(' '))));
    return filters;
}

std::unique_ptr<QFileDialog> MakeOpenSoundDialog(QWidget* pOwner, const QString& strFolder) {
    auto dlg = std::make_unique<CWavFileDialog>(pOwner);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    dlg->setFileMode(QFileDialog::ExistingFiles);
    dlg->setOption(QFileDialog::HideNameFilterDetails);
    dlg->setNameFilters(SoundFileFilters());
    dlg->setDefaultSuffix(QStringLiteral("wav"));
    dlg->setDirectory(strFolder);
    return dlg;
}

QStringList NamesInFileField(const QString& strField, const QString& strFolder, const QString& strDefaultSuffix) {
    const QDir folder(strFolder);
    QStringList names;
    const QString strTrimmed = strField.trimmed();
    if (!strField.contains(QLatin1Char('"')) || QFileInfo::exists(folder.absoluteFilePath(strField))) {
        names.append(strField);
    } else if (strTrimmed.size() > 1 && strTrimmed.startsWith(QLatin1Char('"')) && strTrimmed.endsWith(QLatin1Char('"'))) {
        // "a" "b", as the dialog writes a choice of several: the names lie
        // between a quote and the next quote before blanks and a quote, so
        // that a name may hold a quote ("say "hi".wav" "b.wav").
        static const QRegularExpression kBetweenNames(QStringLiteral("\"\\s+\""));
        names = strTrimmed.mid(1, strTrimmed.size() - 2).split(kBetweenNames);
    } else {
        // Quotes elsewhere: every second piece between them is a name.
        const QStringList pieces = strField.split(QLatin1Char('"'));
        for (int i = 1; i < pieces.size(); i += 2)
            names.append(pieces[i]);
    }
    QStringList paths;
    for (const QString& strName : names) {
        if (strName.isEmpty())
            continue;
        QString strPath = QDir::cleanPath(folder.absoluteFilePath(strName));
        if (!strDefaultSuffix.isEmpty() && !QFileInfo(strName).fileName().contains(QLatin1Char('.')) &&
            !QFileInfo::exists(strPath))
            strPath += QLatin1Char('.') + strDefaultSuffix;
        paths.append(strPath);
    }
    return paths;
}

namespace {
// The names of the dialog's field, nothing where it holds none.
QStringList FieldNames(const QFileDialog& dlg) {
    const QLineEdit* pField = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!pField || pField->text().isEmpty())
        return {};
    return NamesInFileField(pField->text(), dlg.directory().absolutePath(), dlg.defaultSuffix());
}

// A name typed with a stray space after it names the file without it, as
// the list takes it. A name Qt shows with U+FFFD for bytes that are not
// UTF-8 names no file as shown; PathBytesOf finds the file it stands for,
// or tells.
bool NamesAFile(const QString& strPath) {
    return QFileInfo(QString::fromStdString(CSourcePath(strPath.toStdString()).Path())).isFile() ||
           strPath.contains(QChar::ReplacementCharacter);
}
}  // namespace

void CWavFileDialog::accept() {
    const QStringList names = FieldNames(*this);
    if (std::any_of(names.begin(), names.end(), NamesAFile))
        QDialog::accept();
    else
        QFileDialog::accept();
}

QStringList AcceptedFiles(const QFileDialog& dlg) {
    const QStringList names = FieldNames(dlg);
    if (names.isEmpty())
        return dlg.selectedFiles();
    QStringList files;
    std::copy_if(names.begin(), names.end(), std::back_inserter(files), NamesAFile);
    return files;
}

QStringList NamesOfNoFile(const QFileDialog& dlg) {
    if (dlg.result() != QDialog::Accepted)
        return {};
    QStringList names = FieldNames(dlg);
    names.removeIf(NamesAFile);
    return names;
}

std::optional<std::string> PathBytesOf(const QString& strShown) {
    std::string strBytes = strShown.toStdString();
    if (!strShown.contains(QChar::ReplacementCharacter) || QFileInfo::exists(strShown))
        return strBytes;
    const qsizetype nSlash = strShown.lastIndexOf(QLatin1Char('/'));
    if (nSlash < 0)
        return std::nullopt;
    std::optional<std::string> strFolder = nSlash == 0 ? std::string("/") : PathBytesOf(strShown.left(nSlash));
    if (!strFolder)
        return std::nullopt;
    const QString strName = strShown.mid(nSlash + 1);
    std::optional<std::string> strFound;
    for (const std::string& strEntry : FolderEntryNames(*strFolder)) {
        if (QString::fromStdString(strEntry) != strName)
            continue;
        if (strFound)
            return std::nullopt;
        strFound = strEntry;
    }
    if (!strFound)
        return std::nullopt;
    return (strFolder->back() == '/' ? *strFolder : *strFolder + "/") + *strFound;
}

QStringList SoundFilesFromDrop(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        QString strPath = url.toLocalFile();
        QFileInfo info(strPath);
        // A folder whose own path is not valid UTF-8 is found by its bytes too.
        const std::optional<std::string> strBytes = PathBytesOf(strPath);
        if (strBytes && IsFolder(*strBytes))
            paths.append(SoundFilesInFolder(*strBytes));
        else if (IsSoundFileName(info.fileName()) && (info.isFile() || strPath.contains(QChar::ReplacementCharacter)))
            paths.append(QDir::cleanPath(strPath));
    }
    return paths;
}
