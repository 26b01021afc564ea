// SPDX-License-Identifier: MIT
#include "ui/help/ReadmeDlg.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "res/Strings.h"
#include "settings/SnipSettings.h"
#include "ui/help/ReadmeText.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/ModalSeam.h"
#include "ui/kit/Resources.h"
#include "ui/kit/WindowPlacement.h"

namespace {
// The edit box would break a line at a lone carriage return; it is no line
// end in the file, so it stands as the symbol for one. A very long line is
// shown in pieces, so that the box opens at once.
QString ForEditBox(const std::string& strText) {
    QString str = QString::fromStdString(BreakLongLines(strText));
    str.replace(QLatin1Char('\r'), QChar(0x240D));
    return str;
}
}  // namespace

CReadmeDlg::CReadmeDlg() : CModelessDlg(nullptr) {}

CReadmeDlg::~CReadmeDlg() { EndInDestructor(); }

void CReadmeDlg::Create(QWidget* pOwner, CSnipSettings& settings) {
    m_pSettings = &settings;
    // A window of its own, owned by the main window.
    setParent(pOwner, Qt::Window);
    BuildDialog(this, *FindDialogTemplate(IDD_README));
    if (auto* pOk = GetDlgItemAs<QPushButton>(this, IDC_OK))
        connect(pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    OnInitDialog();
}

bool CReadmeDlg::OnInitDialog() {
    RestoreWindowPlacement(*m_pSettings, IDD_README, this);
    Refresh();
    return true;
}

void CReadmeDlg::Refresh() {
    setWindowTitle(QString::fromStdString(m_strCaption));
    LoadText();
}

void CReadmeDlg::LoadText() {
    const std::optional<std::string> text =
        LoadReadmeText(ReadmeCandidates(m_pSettings->GetProgramFolder(), m_strFileName));
    const std::string strShown = text ? *text : ReadmeMissingText(m_strFileName);
    if (auto* pEdit = GetDlgItemAs<QPlainTextEdit>(this, IDC_README_TEXT))
        pEdit->setPlainText(ForEditBox(strShown));
    if (!text) {
        // The box stands over the viewer, which already shows the sentence.
        if (!isVisible())
            show();
        const auto box = MakeMessageBox(this, QString::fromStdString(strShown), LoadStringResource(IDS_ERROR_CAPTION),
                                        EMsgStyle::Plain);
        // Every window waits for the box: the main window cannot end the
        // viewer while its box is open.
        box->setWindowModality(Qt::ApplicationModal);
        ModalSeam().RunMessageBox(*box);
    }
}

void CReadmeDlg::OnDestroy() {
    if (m_pSettings)
        SaveWindowPlacement(*m_pSettings, IDD_README, this);
}
