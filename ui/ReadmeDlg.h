#pragma once
// The readme viewer: template 138, a modeless window owned by the main
// window that shows a text file of the program folder. One exists at a time;
// the main window keeps a pointer to it, which the viewer clears when it
// goes. It reopens where it was last closed. Its text can be edited, but
// nothing is ever written back.

#include <QDialog>

#include <string>

class CSnipDlg;

class CReadmeDlg : public QDialog {
    Q_OBJECT
public:
    // No window yet: Create makes it.
    CReadmeDlg();
    // Ending without DestroyWindow (the owner deletes its windows) still
    // stores the place and clears the main window's pointer.
    ~CReadmeDlg() override;

    CReadmeDlg(const CReadmeDlg&) = delete;
    CReadmeDlg& operator=(const CReadmeDlg&) = delete;

    // Builds template 138 as a window owned by pMainDlg and runs
    // OnInitDialog; the window is not shown yet.
    void Create(CSnipDlg* pMainDlg);
    // The caption, then the file once more.
    void Refresh();
    // The file's text into edit 1020, or the sentence that it cannot be read,
    // which is also shown in a box owned by the viewer.
    void LoadText();
    // Stores the place, hides the window and lets the object go.
    void DestroyWindow();

    std::string m_strFileName;  // relative to the program folder
    std::string m_strCaption;
    CSnipDlg* m_pMainDlg = nullptr;  // not owned

protected:
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void OnDestroy();
    void PostNcDestroy();

    void accept() override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DetachFromMainDlg();

    bool m_bDestroyed = false;
};
