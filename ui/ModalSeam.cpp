/*
 * Sends each modal dialog or pop-up menu to a replaceable function held for the whole process, and
 * to Qt's own exec() while that function is empty.
 */
#include "ui/ModalSeam.h"

#include <QDialog>
#include <QMenu>

namespace {
ModalDialogRunner& DialogRunner() {
    // Built on first use, so it exists however early a runner is set.
    static ModalDialogRunner runner;
    return runner;
}
PopupMenuRunner& MenuRunner() {
    static PopupMenuRunner runner;
    return runner;
}
}  // namespace

void SetModalDialogRunner(ModalDialogRunner runner) { DialogRunner() = std::move(runner); }
void SetPopupMenuRunner(PopupMenuRunner runner) { MenuRunner() = std::move(runner); }

int RunModalDialog(QDialog& dlg) {
    if (DialogRunner())
        return DialogRunner()(dlg);
    return dlg.exec();
}

QAction* RunPopupMenu(QMenu& menu, const QPoint& ptGlobal) {
    if (MenuRunner())
        return MenuRunner()(menu, ptGlobal);
    return menu.exec(ptGlobal);
}
