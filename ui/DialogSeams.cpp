#include "ui/DialogSeams.h"

#include <QFileDialog>

QStringList CQtFileChooser::Choose(QFileDialog& dlg) {
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.selectedFiles();
}

QMessageBox::StandardButton CQtMessageBoxRunner::Ask(QMessageBox& box) {
    box.exec();
    // Closing a box by its title bar or Escape counts as its escape button.
    return box.standardButton(box.clickedButton());
}
