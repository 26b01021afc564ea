#pragma once
// The two small modal dialogs: the guide (template 131, bitmap 135 that
// explains the six times) and the about box (template 140). Each is built
// from its template; OK, Enter and Escape end it.

#include <QDialog>

// A modal dialog of one template whose button 1 is OK.
class CSmallDlg : public QDialog {
    Q_OBJECT
public:
    CSmallDlg(int nTemplateId, QWidget* pParent);
    // Runs the dialog modally with its owner disabled; the result code.
    int DoModal();
};

class CGuideDlg : public CSmallDlg {
    Q_OBJECT
public:
    explicit CGuideDlg(QWidget* pParent);

private:
    void FitPicture();
};

class CAboutDlg : public CSmallDlg {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* pParent);
};
