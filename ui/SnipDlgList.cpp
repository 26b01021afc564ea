// The source list: adding files through the open dialog or by a drop,
// removing, clearing.
#include "ui/SnipDlg.h"

#include <QFileDialog>
#include <QListWidget>

#include <string>
#include <unordered_set>

#include "paths/PathUtil.h"
#include "paths/Text.h"
#include "ui/ModalSeam.h"
#include "ui/SourceDrop.h"
#include "ui/WavFiles.h"

namespace {
// The entries as the duplicate test compares them: trimmed, byte for byte.
std::unordered_set<std::string> ListedPaths(const QListWidget& list) {
    std::unordered_set<std::string> listed;
    for (int i = 0; i < list.count(); ++i)
        listed.insert(TrimTrailingSpace(list.item(i)->text().toStdString()));
    return listed;
}
}  // namespace

void CSnipDlg::InitSourceList() {
    if (!m_lbSource)
        return;
    new CSourceDrop(*m_lbSource, [this](const QStringList& files) { AddSourceFiles(files); });
    InitSourceMenu();
}

void CSnipDlg::OnAddFiles() {
    // An empty remembered folder (none yet, or a file in the root) is no folder.
    std::string strFolder = TrimTrailingSpace(m_settings.GetLastFolder());
    if (strFolder.empty())
        strFolder = m_settings.GetProgramFolder();
    auto dlg = MakeOpenWavDialog(this, QString::fromStdString(strFolder));
    AddSourceFiles(ModalSeam().RunFileDialog(*dlg));
}

void CSnipDlg::AddSourceFiles(const QStringList& files) {
    if (!m_lbSource)
        return;
    const CPathUtil paths;
    // Each path is compared with the list as it has grown so far; a folder
    // dropped with thousands of files is still one pass.
    std::unordered_set<std::string> listed = ListedPaths(*m_lbSource);
    for (const QString& strFile : files) {
        std::string strPath = TrimTrailingSpace(strFile.toStdString());
        // Also for a file already listed: the next dialog starts where this one ended.
        m_settings.SetLastFolder(paths.GetFolderPart(1, strPath));
        if (listed.insert(strPath).second)
            m_lbSource->addItem(QString::fromStdString(strPath));
    }
}

void CSnipDlg::OnRemove() {
    if (!m_lbSource)
        return;
    const QList<QListWidgetItem*> selected = m_lbSource->selectedItems();
    if (selected.isEmpty())
        return;
    delete m_lbSource->takeItem(m_lbSource->row(selected.front()));
    // The list would move the selection on to the next entry, and a second
    // Remove would then take a file the user never chose.
    m_lbSource->clearSelection();
    m_lbSource->setCurrentItem(nullptr);
}

void CSnipDlg::OnDblclkSourceList() { OnRemove(); }

void CSnipDlg::OnClear() {
    if (m_lbSource)
        m_lbSource->clear();
}
