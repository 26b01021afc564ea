// SPDX-License-Identifier: MIT
#include "ui/kit/ModelessDlg.h"

#include <QCloseEvent>
#include <QMenu>

CModelessDlg::CModelessDlg(QWidget* pParent) : QDialog(pParent) {}

void CModelessDlg::DestroyWindow() {
    if (m_bDestroyed)
        return;
    // Set before the steps below, so that a second call from within them, say by an OnDestroy that
    // closes the window, returns at once.
    m_bDestroyed = true;
    DestroyOwnedWindows();
    OnDestroy();
    hide();
    PostNcDestroy();
}

bool CModelessDlg::EndInDestructor() {
    if (m_bDestroyed)
        return false;
    m_bDestroyed = true;
    DestroyOwnedWindows();
    OnDestroy();
    // No hide or PostNcDestroy here: the object is already being deleted and needs no deleteLater.
    return true;
}

void CModelessDlg::DestroyOwnedWindows() {
    for (QWidget* pChild : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (pChild->isWindow() && !qobject_cast<QMenu*>(pChild))
            delete pChild;
    }
}

void CModelessDlg::OnOK() { DestroyWindow(); }

void CModelessDlg::OnCancel() { DestroyWindow(); }

void CModelessDlg::OnDestroy() {}

// Deferred, since DestroyWindow may be running inside this object's own closeEvent.
void CModelessDlg::PostNcDestroy() { deleteLater(); }

void CModelessDlg::accept() { OnOK(); }

void CModelessDlg::reject() { OnCancel(); }

void CModelessDlg::closeEvent(QCloseEvent* event) {
    event->accept();
    OnCancel();
}
