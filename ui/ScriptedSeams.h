#pragma once
// The dialog seams answered by a script instead of a person: for the window's
// tests and its benchmark. Each dialog the window prepares is recorded as it
// would have been shown.

#include "ui/DialogSeams.h"

#include <QFileDialog>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

struct SFileDialogSeen {
    const QWidget* pOwner = nullptr;
    QString strFolder;
    QStringList nameFilters;
    QString strDefaultSuffix;
    QFileDialog::FileMode eFileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode eAcceptMode = QFileDialog::AcceptOpen;
};

class CScriptedFileChooser : public CFileChooser {
public:
    // Each call takes the next answer: the files chosen, or none for a
    // cancelled dialog. With no answer left the dialog is cancelled.
    std::deque<QStringList> m_answers;
    std::vector<SFileDialogSeen> m_seen;

    QStringList Choose(QFileDialog& dlg) override;
};

struct SMessageBoxSeen {
    const QWidget* pOwner = nullptr;
    Qt::WindowModality eModality = Qt::NonModal;
    QString strCaption;
    QString strText;
    QMessageBox::Icon eIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton eDefault = QMessageBox::NoButton;
};

class CScriptedMessageBoxes : public CMessageBoxRunner {
public:
    // Each box takes the next answer; with none left, the box's default button
    // is pressed (a user pressing Enter).
    std::deque<QMessageBox::StandardButton> m_answers;
    std::vector<SMessageBoxSeen> m_seen;
    // Called while the box would be open, before it is answered.
    std::function<void(const SMessageBoxSeen&)> m_onShow;

    QMessageBox::StandardButton Ask(QMessageBox& box) override;
};

SMessageBoxSeen SeeMessageBox(const QMessageBox& box);
