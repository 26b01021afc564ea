// SPDX-License-Identifier: MIT
#pragma once
// Where the window shows its modal things: dialogs, message boxes, the
// open-files dialog and pop-up menus. The window prepares each one in full;
// the seam only shows it and brings back the answer, so tests and the
// benchmark answer the very dialogs a user would see, without opening them.

#include <QMessageBox>
#include <QStringList>

class QAction;
class QDialog;
class QFileDialog;
class QMenu;
class QPoint;

// The real thing: each one modal on screen. A test derives from it and
// answers instead.
class CModalSeam {
public:
    virtual ~CModalSeam() = default;

    // The dialog's result code.
    virtual int RunDialog(QDialog& dlg);
    // The button pressed; closing the box by its title bar or Escape counts
    // as its escape button.
    virtual QMessageBox::StandardButton RunMessageBox(QMessageBox& box);
    // The files chosen, in the order the dialog reports them; none when the
    // dialog was cancelled.
    virtual QStringList RunFileDialog(QFileDialog& dlg);
    // The entry chosen, or nullptr.
    virtual QAction* RunPopupMenu(QMenu& menu, const QPoint& ptGlobal);
};

// The seam in use: the on-screen one unless a scope below put another there.
CModalSeam& ModalSeam();

// Puts a seam in use for as long as the scope lives, then the one before it.
class CModalSeamScope {
public:
    explicit CModalSeamScope(CModalSeam& seam);
    ~CModalSeamScope();
    CModalSeamScope(const CModalSeamScope&) = delete;
    CModalSeamScope& operator=(const CModalSeamScope&) = delete;

private:
    CModalSeam* m_pPrevious;
};
