#pragma once
// Where the window runs its modal dialogs and pop-up menus. The window
// prepares each one in full; the runner only shows it and brings back the
// answer, so tests answer the very dialogs a user would see without opening
// them.

#include <QPoint>

#include <functional>

class QAction;
class QDialog;
class QMenu;

// Runs dlg modally; returns its result code.
using ModalDialogRunner = std::function<int(QDialog& dlg)>;
// Pops menu up at ptGlobal; returns the entry chosen, or nullptr.
using PopupMenuRunner = std::function<QAction*(QMenu& menu, const QPoint& ptGlobal)>;

// An empty function puts the real, on-screen runner back.
void SetModalDialogRunner(ModalDialogRunner runner);
void SetPopupMenuRunner(PopupMenuRunner runner);

int RunModalDialog(QDialog& dlg);
QAction* RunPopupMenu(QMenu& menu, const QPoint& ptGlobal);
