#pragma once
// The readme viewer: template IDD_README, a modeless window owned by the main
// window that shows a text file of the program folder. One exists at a time;
// the main window keeps a pointer to it, which the viewer clears when it
// goes. It reopens where it was last closed. Its text can be edited, but
// nothing is ever written back.

#include "ui/ModelessDlg.h"

#include <string>

class CSnipDlg;

class CReadmeDlg : public CModelessDlg {
    Q_OBJECT
public:
    // No window yet: Create makes it.
    CReadmeDlg();
    // Ending without DestroyWindow (the owner deletes its windows) still
    // stores the place and clears the main window's pointer.
    ~CReadmeDlg() override;

    CReadmeDlg(const CReadmeDlg&) = delete;
    CReadmeDlg& operator=(const CReadmeDlg&) = delete;

    // Builds template IDD_README as a window owned by pMainDlg and runs
    // OnInitDialog; the window is not shown yet.
    void Create(CSnipDlg* pMainDlg);
    // The caption, then the file once more.
    void Refresh();
    // The file's text into edit IDC_README_TEXT, or the sentence that it cannot be read,
    // which is also shown in a box owned by the viewer.
    void LoadText();

    std::string m_strFileName;  // relative to the program folder
    std::string m_strCaption;
    CSnipDlg* m_pMainDlg = nullptr;  // not owned

protected:
    virtual bool OnInitDialog();
    // Stores the viewer's place.
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    void DetachFromMainDlg();
};
