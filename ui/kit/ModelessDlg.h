// SPDX-License-Identifier: MIT
#pragma once
// A dialog that lives beside the others rather than in a modal loop, as the
// main window and the readme viewer do. OK, Escape and the close box come to
// OnOK and OnCancel, which end the window by default. DestroyWindow lets the
// windows it owns go first, runs OnDestroy while everything is still there,
// hides the window and hands it to PostNcDestroy, which lets the object go
// once control is back in the event loop.

#include <QDialog>

class CModelessDlg : public QDialog {
    Q_OBJECT
public:
    explicit CModelessDlg(QWidget* pParent = nullptr);

    void DestroyWindow();

protected:
    // For a destructor reached without DestroyWindow (the object deleted
    // outright): the owned windows and OnDestroy as DestroyWindow runs them,
    // while the derived members still live. True when that end ran here.
    bool EndInDestructor();

    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnDestroy();
    virtual void PostNcDestroy();

    void accept() override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The windows this one owns go first, and store their places on the way;
    // menus stay, they are this window's own.
    void DestroyOwnedWindows();

    bool m_bDestroyed = false;
};
