// SPDX-License-Identifier: MIT
#pragma once
// Which files reach the source list: the open-files dialog as the window
// prepares it, and the rule for files and folders dropped onto the list.
// Both take a file by its name, as paths/SoundFormats tells.

#include <QFileDialog>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

class QWidget;

// A name that ends in an extension of a sound format the list takes
// (".wav", ".flac", ...), in any case.
bool IsSoundFileName(const QString& strName);

// The open dialog's filters: every format the list takes, then "*.wav",
// then each other format; each matches its extensions in any case.
QStringList SoundFileFilters();

// The open dialog for sound files: several existing files, the filters of
// SoundFileFilters, the default suffix "wav", starting in strFolder.
std::unique_ptr<QFileDialog> MakeOpenSoundDialog(QWidget* pOwner, const QString& strFolder);

// Qt's dialog takes the names typed apart by its own rule, which cannot
// read a name with a double quote in it, adds the suffix to a name that has
// a file without it, and refuses the whole list for one name of no file.
// This one is accepted as soon as a name of its field names a file; names
// of no file are left out of AcceptedFiles and told by the window. With no
// such name (a folder typed, to go into it; a name of no file alone) Qt's
// dialog answers as ever.
class CWavFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override;
};

// The files the user accepted in the open dialog, in the order of its name
// field, with the path of the folder it shows where a name has none and the
// default suffix where a name without one names no file. Qt's dialog
// reports its view's selection, which its completion changes while names
// are typed, so that names typed in quotes would be lost; the field holds
// every name, typed or chosen in the view, which writes its choice there.
// Without a name in the field, the view's selection. Names of no file are
// left out.
QStringList AcceptedFiles(const QFileDialog& dlg);
// The names of the field that name no file, in its order (empty when the
// dialog was not accepted).
QStringList NamesOfNoFile(const QFileDialog& dlg);

// The names of a file dialog's name field: the whole field where it names
// an entry of the folder as it stands (say "hi".wav), else one name, or
// names each in double quotes, as the dialog writes them; each absolute, or
// made so with strFolder, and given the default suffix when it has none and
// no entry has the name without it (notes beside notes.wav stays notes).
QStringList NamesInFileField(const QString& strField, const QString& strFolder, const QString& strDefaultSuffix);

// The path, byte for byte, of the file a shown path stands for. Qt shows a
// name that is not valid UTF-8 with U+FFFD in place of its bad bytes, and the
// path it then gives names no file; the one entry of its folder that shows
// as it does is the file meant. Nothing when no entry, or more than one,
// shows so: the window cannot tell which file that is.
std::optional<std::string> PathBytesOf(const QString& strShown);

// The local paths a drop adds, in order: each sound file as it is, each
// folder as the sound files directly inside it sorted by name; everything else
// left out. A sound file whose path Qt cannot show, dropped or inside a
// dropped folder (which is read by its entries' bytes), is passed on as
// shown, for PathBytesOf to find or to report.
QStringList SoundFilesFromDrop(const QList<QUrl>& urls);
