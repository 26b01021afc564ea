// SPDX-License-Identifier: MIT
#pragma once
// The readme viewer: template IDD_README, a modeless window owned by the main
// window that shows a text file of the program folder. One exists at a time.
// It reopens where it was last closed, a place it keeps in the settings
// record it is given. Its text can be edited, but nothing is ever written
// back.

#include "ui/kit/ModelessDlg.h"

#include <string>

class CSnipSettings;

class CReadmeDlg : public CModelessDlg {
    Q_OBJECT
public:
    // No window yet: Create makes it.
    CReadmeDlg();
    // Ending without DestroyWindow (the owner deletes its windows) still
    // stores the place.
    ~CReadmeDlg() override;

    CReadmeDlg(const CReadmeDlg&) = delete;
    CReadmeDlg& operator=(const CReadmeDlg&) = delete;

    // Builds template IDD_README as a window owned by pOwner and runs
    // OnInitDialog; the window is not shown yet. The settings record gives
    // the program folder and keeps the viewer's place; it outlives the
    // viewer, whose owner ends it first.
    void Create(QWidget* pOwner, CSnipSettings& settings);
    // The caption, then the file once more.
    void Refresh();
    // The file's text into edit IDC_README_TEXT, or the sentence that it
    // cannot be read, which is also shown in a box owned by the viewer.
    void LoadText();

    std::string m_strFileName;  // relative to the program folder
    std::string m_strCaption;
    CSnipSettings* m_pSettings = nullptr;  // not owned

protected:
    virtual bool OnInitDialog();
    // Stores the viewer's place.
    void OnDestroy() override;
};
