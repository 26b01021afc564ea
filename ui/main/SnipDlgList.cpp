// SPDX-License-Identifier: MIT
// The source list: adding files through the open dialog or by a drop,
// removing, clearing.
#include "ui/main/SnipDlg.h"

#include <QDir>
#include <QFileDialog>
#include <QListWidget>

#include <optional>
#include <string>
#include <unordered_set>

#include "paths/PathUtil.h"
#include "paths/Text.h"
#include "platform/Folders.h"
#include "platform/SourcePath.h"
#include "platform/TrailingSpace.h"
#include "res/Strings.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/ModalSeam.h"
#include "ui/kit/WavFiles.h"
#include "ui/main/SourceDrop.h"

namespace {
// An entry whose path is not valid UTF-8 keeps its bytes here, beside the
// text that shows it.
constexpr int kPathBytesRole = Qt::UserRole;

// The entries as the duplicate test compares them: as listed, byte for byte.
std::unordered_set<std::string> ListedPaths(const QListWidget& list) {
    std::unordered_set<std::string> listed;
    for (int i = 0; i < list.count(); ++i)
        listed.insert(EntryPath(*list.item(i)));
    return listed;
}

// An entry shows as much of its path as fits, the file name always; the
// whole path is its tool tip.
void AddEntry(QListWidget& list, const std::string& strPath) {
    const QString strShown = QString::fromStdString(strPath);
    auto* pItem = new QListWidgetItem(strShown, &list);
    pItem->setToolTip(strShown);
    if (strShown.toStdString() != strPath)
        pItem->setData(kPathBytesRole, QByteArray::fromStdString(strPath));
}

// With no folder remembered, the dialog starts beside a copy of the program
// in a folder of its own, where its sources usually lie. An installed copy's
// bin folder, or any folder the user may not write, holds none of the user's
// recordings: the dialog starts in the user's home instead.
std::string FirstFolder(const std::string& strProgramFolder) {
    if (IsInstalledProgramFolder(strProgramFolder) || !MayCreateFilesIn(strProgramFolder))
        return QDir::homePath().toStdString();
    return strProgramFolder;
}
}  // namespace

void CSnipDlg::InitSourceList() {
    if (!m_lbSource)
        return;
    // The entry with the focus is the selected one: the list would otherwise
    // put its focus on the first entry, when Tab enters it or an arrow stays
    // at the end, without selecting it, and remove and preview would find none.
    connect(m_lbSource->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && !m_lbSource->selectionModel()->isSelected(current))
                    m_lbSource->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
            });
    new CSourceDrop(*m_lbSource, [this](const QStringList& files) { AddSourceFiles(files); });
    InitSourceMenu();
}

void CSnipDlg::OnAddFiles() {
    // An empty remembered folder (none yet, or a file in the root) is no folder.
    std::string strFolder = TrimTrailingSpace(m_settings.GetLastFolder());
    if (strFolder.empty())
        strFolder = FirstFolder(m_settings.GetProgramFolder());
    auto dlg = MakeOpenSoundDialog(this, QString::fromStdString(strFolder));
    const QStringList files = ModalSeam().RunFileDialog(*dlg);
    AddSourceFiles(files, NamesOfNoFile(*dlg));
}

void CSnipDlg::AddSourceFiles(const QStringList& files, const QStringList& namesOfNoFile) {
    if (!m_lbSource)
        return;
    const CPathUtil paths;
    // Each path is compared with the list as it has grown so far; a folder
    // dropped with thousands of files is still one pass.
    std::unordered_set<std::string> listed = ListedPaths(*m_lbSource);
    QStringList leftOut;
    for (const QString& strFile : files) {
        const std::optional<std::string> strBytes = PathBytesOf(strFile);
        if (!strBytes) {
            leftOut.append(strFile);
            continue;
        }
        const std::string strPath = CSourcePath(*strBytes).Path();
        // Also for a file already listed: the next dialog starts where this one ended.
        m_settings.SetLastFolder(paths.GetFolderPart(1, strPath));
        if (listed.insert(strPath).second)
            AddEntry(*m_lbSource, strPath);
    }
    if (!leftOut.isEmpty() || !namesOfNoFile.isEmpty())
        TellFilesLeftOut(leftOut, namesOfNoFile);
}

void CSnipDlg::TellFilesLeftOut(const QStringList& files, const QStringList& namesOfNoFile) {
    constexpr qsizetype kNamesShown = 10;
    QString strText;
    if (!files.isEmpty())
        strText = QString::fromStdString(LoadResString(IDS_FILES_LEFT_OUT)) + NameLines(files, kNamesShown);
    if (!namesOfNoFile.isEmpty()) {
        if (!strText.isEmpty())
            strText += QStringLiteral("\n\n");
        strText += QString::fromStdString(LoadResString(IDS_NAMES_OF_NO_FILE)) + NameLines(namesOfNoFile, kNamesShown);
    }
    const auto box =
        MakeMessageBox(this, strText, QString::fromStdString(LoadResString(IDS_WARNING_CAPTION)), EMsgStyle::Plain);
    ModalSeam().RunMessageBox(*box);
}

std::string EntryPath(const QListWidgetItem& item) {
    const QVariant bytes = item.data(kPathBytesRole);
    return bytes.isValid() ? bytes.toByteArray().toStdString() : item.text().toStdString();
}

void CSnipDlg::OnRemove() {
    if (!m_lbSource)
        return;
    const QList<QListWidgetItem*> selected = m_lbSource->selectedItems();
    if (selected.isEmpty())
        return;
    const int nRow = m_lbSource->row(selected.front());
    // The list would move the focus, and with it the selection, on to the
    // next entry, and a second Remove would then take a file the user never
    // chose: none has the focus before the entry goes.
    m_lbSource->setCurrentItem(nullptr);
    m_lbSource->clearSelection();
    delete m_lbSource->takeItem(nRow);
}

void CSnipDlg::OnDblclkSourceList() { OnRemove(); }

void CSnipDlg::OnClear() {
    if (m_lbSource)
        m_lbSource->clear();
}
