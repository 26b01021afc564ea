#pragma once
// Where the window hands its modal dialogs to be shown: the open-files dialog
// and the message boxes. The window prepares each dialog in full; the seam only
// shows it and brings back the answer, so tests and the benchmark answer the
// very dialogs a user would see, without opening them.

#include <QMessageBox>
#include <QStringList>

class QFileDialog;

class CFileChooser {
public:
    virtual ~CFileChooser() = default;
    // The files chosen, in the order the dialog reports them; none when the
    // dialog was cancelled.
    virtual QStringList Choose(QFileDialog& dlg) = 0;
};

class CMessageBoxRunner {
public:
    virtual ~CMessageBoxRunner() = default;
    // The button pressed.
    virtual QMessageBox::StandardButton Ask(QMessageBox& box) = 0;
};

// The real dialogs, modal on screen.
class CQtFileChooser : public CFileChooser {
public:
    QStringList Choose(QFileDialog& dlg) override;
};

class CQtMessageBoxRunner : public CMessageBoxRunner {
public:
    QMessageBox::StandardButton Ask(QMessageBox& box) override;
};
