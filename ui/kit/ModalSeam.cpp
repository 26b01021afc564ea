// SPDX-License-Identifier: MIT
#include "ui/kit/ModalSeam.h"

#include <QDialog>
#include <QFileDialog>
#include <QMenu>

#include "ui/kit/WavFiles.h"

namespace {
CModalSeam& OnScreen() {
    static CModalSeam seam;
    return seam;
}

CModalSeam*& InUse() {
    // Handed out by reference, so that a scope below can put another seam in the pointer itself;
    // it starts at the on-screen one.
    static CModalSeam* pSeam = &OnScreen();
    return pSeam;
}
}  // namespace

int CModalSeam::RunDialog(QDialog& dlg) { return dlg.exec(); }

QMessageBox::StandardButton CModalSeam::RunMessageBox(QMessageBox& box) {
    box.exec();
    return box.standardButton(box.clickedButton());
}

QStringList CModalSeam::RunFileDialog(QFileDialog& dlg) {
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return AcceptedFiles(dlg);
}

QAction* CModalSeam::RunPopupMenu(QMenu& menu, const QPoint& ptGlobal) { return menu.exec(ptGlobal); }

CModalSeam& ModalSeam() { return *InUse(); }

// The initialiser saves the old pointer before the body overwrites it; nested scopes must end
// innermost first to put each one back.
CModalSeamScope::CModalSeamScope(CModalSeam& seam) : m_pPrevious(InUse()) { InUse() = &seam; }

CModalSeamScope::~CModalSeamScope() { InUse() = m_pPrevious; }
