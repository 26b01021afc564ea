// SPDX-License-Identifier: MIT
#pragma once
// The two small modal dialogs: the guide (template 131, bitmap 135 that
// explains the six times) and the about box (template 140). Each is built
// from its template; OK, Enter and Escape end it.

#include <QDialog>
#include <QRect>
#include <QSize>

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

// The guide's frame and OK button around a picture that keeps its own
// pixels, whatever the dialog font made of the template: where the picture
// reaches past the frame or under OK, the frame grows with the picture's own
// margin and OK moves below the picture, centred. Otherwise all stays.
struct SGuideLayout {
    QSize sizeDialog;
    QRect rcOk;
};
SGuideLayout FitGuideAroundPicture(const QSize& sizeDialog, const QRect& rcPicture, const QRect& rcOk);
