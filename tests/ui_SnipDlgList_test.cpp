// SPDX-License-Identifier: MIT
// The source list in the window: the open dialog, drops from a file manager,
// remove, double-click and clear.
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include "QtPrint.h"
#include "support/ReadOnlyFolder.h"
#include "support/WavFixture.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/kit/Resources.h"
#include "ui/testing/UiApp.h"

namespace {
QString Q(const std::string& str) { return QString::fromStdString(str); }

// Both sides of a folder comparison go through this, so a symbolic link or a trailing slash makes
// no difference. A folder that does not exist gives an empty string.
QString Canonical(const QString& strFolder) { return QDir(strFolder).canonicalPath(); }

// The helpers reach the window through m_pDlg, so a test opens it with Open() before it calls any
// of them.
class SnipDlgListTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    void SetUp() override { UiApp(); }

    QStringList Entries() const {
        QStringList entries;
        for (int i = 0; i < m_pDlg->m_lbSource->count(); ++i)
            entries.append(m_pDlg->m_lbSource->item(i)->text());
        return entries;
    }
    std::string LastFolder() const { return m_pDlg->m_settings.GetLastFolder(); }

    // Qt hands a drop to the widget that accepted the drag's enter event, so the enter event has
    // to go first. Both go to the viewport, the part of a list widget that takes the mouse and
    // drags.
    void Drop(const QList<QUrl>& urls) {
        // The events keep only a pointer to the data. sendEvent returns after the event is
        // handled, so a local is enough; posted events would outlive it.
        QMimeData mime;
        mime.setUrls(urls);
        QWidget* pViewport = m_pDlg->m_lbSource->viewport();
        const QPoint pt = pViewport->rect().center();
        QDragEnterEvent enter(pt, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pViewport, &enter);
        QDropEvent drop(pt, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pViewport, &drop);
    }

    CTempDir m_wavs;  // the sources
};

TEST_F(SnipDlgListTest, TheOpenDialogAddsEachNewPathOnceAndRemembersItsFolder) {
    CWatchedDlg& dlg = Open();
    const std::string a = m_wavs / "a.wav", b = m_wavs / "b.wav";
    WriteBytes(a, Bytes{1});  // so that "a.wav  \t" names it
    QDir(Q(m_wavs.Path())).mkpath("other");
    const std::string other = m_wavs / "other";
    const QString strProgram = Canonical(Q(ProgramFolder()));
    struct SStep {
        const char* pszName;
        QStringList chosen;  // none: cancelled
        QString strStartsIn;
        QStringList entries;
        std::string strRemembered;
    };
    // The rows are one sequence: each starts from the list and the remembered folder the row
    // before left. In the third, four paths are chosen and two added: b.wav is listed, "a.wav  \t"
    // is taken as a.wav, and A.wav counts as a path of its own. The folder is then that of the
    // last path chosen, not that of x.wav, the first. A file in the root leaves "" remembered, so
    // the next dialog starts in the program's folder.
    const SStep steps[] = {
        {"nothing remembered yet", {Q(a), Q(b)}, strProgram, {Q(a), Q(b)}, m_wavs.Path()},
        {"cancelled", {}, Canonical(Q(m_wavs.Path())), {Q(a), Q(b)}, m_wavs.Path()},
        {"listed already, in another case, with trailing blanks",
         {Q(other + "/x.wav"), Q(b), Q(m_wavs / "A.wav"), Q(a + "  \t")},
         Canonical(Q(m_wavs.Path())),
         {Q(a), Q(b), Q(other + "/x.wav"), Q(m_wavs / "A.wav")},
         m_wavs.Path()},
        {"a file in the root", {"/r.wav"}, Canonical(Q(m_wavs.Path())),
         {Q(a), Q(b), Q(other + "/x.wav"), Q(m_wavs / "A.wav"), "/r.wav"}, ""},
        {"the root remembered as no folder", {}, strProgram,
         {Q(a), Q(b), Q(other + "/x.wav"), Q(m_wavs / "A.wav"), "/r.wav"}, ""},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.pszName);
        // Emptied at each step, so that the one dialog counted below is the one this click opened.
        m_seam.m_fileDialogs.clear();
        m_seam.m_fileAnswers = {s.chosen};
        Click(IDC_ADD_FILES);
        ASSERT_EQ(m_seam.m_fileDialogs.size(), 1u);
        const SFileDialogSeen& seen = m_seam.m_fileDialogs[0];
        EXPECT_EQ(seen.pOwner, &dlg);
        EXPECT_EQ(seen.eFileMode, QFileDialog::ExistingFiles);
        EXPECT_EQ(Canonical(seen.strFolder), s.strStartsIn);
        EXPECT_EQ(Entries(), s.entries);
        EXPECT_EQ(LastFolder(), s.strRemembered);
    }
    EXPECT_TRUE(m_seam.m_boxes.empty()) << "nothing is said";
}

TEST_F(SnipDlgListTest, ARememberedFolderIsTrimmedAndClearLeavesIt) {
    CWatchedDlg& dlg = Open();
    dlg.m_lbSource->addItem(QStringLiteral("/m/a.wav"));
    // The two blanks must be gone before the folder is used: with them the path names no folder,
    // and Canonical would give an empty string.
    dlg.m_settings.SetLastFolder(m_wavs.Path() + "  ");
    Click(IDC_CLEAR);
    EXPECT_EQ(dlg.m_lbSource->count(), 0);
    Click(IDC_ADD_FILES);
    ASSERT_EQ(m_seam.m_fileDialogs.size(), 1u);
    EXPECT_EQ(Canonical(m_seam.m_fileDialogs[0].strFolder), Canonical(Q(m_wavs.Path())));
}

TEST_F(SnipDlgListTest, ADropAddsWavFilesAndTheWavFilesOfAFolderByTheDialogsRule) {
    CWatchedDlg& dlg = Open();
    const Bytes wav = MakeWav(1, 8000, 8, RampBytes(8));
    QDir(Q(m_wavs.Path())).mkpath("folder");
    for (const char* psz : {"one.wav", "two.WAV", "folder/b.wav", "folder/A.wav"})
        WriteBytes(m_wavs / psz, wav);
    WriteBytes(m_wavs / "notes.txt", Bytes{'h', 'i'});
    // Listed beforehand, so that dropping two.WAV again must add nothing and leave it first.
    dlg.m_lbSource->addItem(Q(m_wavs / "two.WAV"));

    auto url = [&](const char* psz) { return QUrl::fromLocalFile(Q(m_wavs / psz)); };
    // Of the four, one.wav is added, notes.txt is passed over, two.WAV is there already, and the
    // folder gives its two files in order of name, A.wav before b.wav, though b.wav was written
    // first.
    Drop({url("one.wav"), url("notes.txt"), url("two.WAV"), url("folder")});
    EXPECT_EQ(Entries(), (QStringList{Q(m_wavs / "two.WAV"), Q(m_wavs / "one.wav"), Q(m_wavs / "folder/A.wav"),
                                      Q(m_wavs / "folder/b.wav")}));
    // The last files added came from inside the dropped folder, so that folder is remembered and
    // not the one it lies in.
    EXPECT_EQ(LastFolder(), m_wavs / "folder");
}

TEST_F(SnipDlgListTest, RemoveTakesTheChosenEntryAndLeavesNothingChosen) {
    CWatchedDlg& dlg = Open();
    QListWidget& list = *dlg.m_lbSource;
    list.addItems({"/m/a.wav", "/m/b.wav", "/m/c.wav", "/m/d.wav"});
    Click(IDC_REMOVE);
    EXPECT_EQ(Entries(), (QStringList{"/m/a.wav", "/m/b.wav", "/m/c.wav", "/m/d.wav"})) << "nothing chosen";

    list.setCurrentRow(1);
    Click(IDC_REMOVE);
    EXPECT_EQ(Entries(), (QStringList{"/m/a.wav", "/m/c.wav", "/m/d.wav"}));
    // A list widget may move on to a neighbouring entry when one is taken out. Were that entry
    // left selected, the second Remove below would take it too.
    EXPECT_TRUE(list.selectedItems().isEmpty());
    Click(IDC_REMOVE);
    EXPECT_EQ(Entries(), (QStringList{"/m/a.wav", "/m/c.wav", "/m/d.wav"})) << "a second Remove takes nothing";

    // A double-click on an entry removes it, and leaves nothing chosen either.
    const QRect rcItem = list.visualItemRect(list.item(1));
    // Row 1 is c.wav by now, as b.wav has gone. The single click selects it first, as the first
    // half of a user's double-click would.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, rcItem.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, rcItem.center());
    EXPECT_EQ(Entries(), (QStringList{"/m/a.wav", "/m/d.wav"}));
    EXPECT_TRUE(list.selectedItems().isEmpty());

    list.setCurrentRow(1);
    Click(IDC_CLEAR);
    EXPECT_TRUE(Entries().isEmpty());
}
}  // namespace

TEST_F(SnipDlgListTest, ALongPathKeepsItsFileNameInViewAndShowsWholeAsItsTip) {
    CWatchedDlg& dlg = Open();
    // One folder name of 340 characters is longer than the 255 bytes that common Linux file
    // systems allow, so no such file can exist: the path is listed without one.
    const QString strPath = "/" + QString(340, 'd') + "/take 17.wav";
    dlg.AddSourceFiles({strPath});
    QListWidget& list = *dlg.m_lbSource;
    ASSERT_EQ(list.count(), 1);
    // Eliding in the middle shortens only what is drawn and keeps both ends, so the file name at
    // the end stays in view.
    EXPECT_EQ(list.textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(list.item(0)->toolTip(), strPath);
    EXPECT_EQ(list.item(0)->text(), strPath) << "the entry is the path, whole";
}

TEST_F(SnipDlgListTest, AnInstalledCopyOrAFolderTheUserMayNotWriteStartsTheDialogAtHome) {
    CTempDir home;
    // The environment belongs to the whole process, so HOME is put back for the tests that follow.
    // The checks in between are EXPECTs, which do not leave the test early.
    const QByteArray strHomeBefore = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home.Path()));
    // Opens a window of its own for the given program folder and returns where its file dialog
    // started. Unless exactly one dialog opened, the result is empty, which matches no real
    // folder.
    auto startsIn = [this](const std::string& strProgram) {
        m_seam.m_fileDialogs.clear();
        m_seam.m_fileAnswers = {{}};
        CWatchedDlg dlg(strProgram);
        QTest::mouseClick(dlg.GetDlgItem(IDC_ADD_FILES), Qt::LeftButton);
        return m_seam.m_fileDialogs.size() == 1 ? Canonical(m_seam.m_fileDialogs[0].strFolder) : QString();
    };
    CTempDir installed;
    QDir(Q(installed.Path())).mkpath("bin");
    // A bin folder with share/snipwright beside it is the layout that counts as an installed copy.
    QDir(Q(installed.Path())).mkpath("share/snipwright");
    EXPECT_EQ(startsIn(installed / "bin/"), Canonical(Q(home.Path()))) << "installed";

    CReadOnlyFolder readOnly;
    { CSnipSettings settings(readOnly.Path() + "/"); }
    // Sealing comes after the settings object above has come and gone, while the folder could
    // still be written. Where sealing fails, the case is reported as skipped.
    const bool bSealed = readOnly.Seal();
    if (bSealed) {
        EXPECT_EQ(startsIn(readOnly.Path() + "/"), Canonical(Q(home.Path()))) << "read-only";
    }
    // Must come before GTEST_SKIP, which returns from the test.
    qputenv("HOME", strHomeBefore);
    if (!bSealed)
        GTEST_SKIP() << "the read-only case: " << readOnly.WhyNot();
}

TEST_F(SnipDlgListTest, ANameThatIsNotUtf8IsListedByItsBytesOrNamedAsLeftOut) {
    CWatchedDlg& dlg = Open();
    const Bytes wav = MakeWav(1, 8000, 8, RampBytes(8000));
    const std::string strOwn = m_wavs / "\xFF take.wav";  // shows as "\uFFFD take.wav"
    WriteBytes(strOwn, wav);
    WriteBytes(m_wavs / "b.wav", wav);
    // Two names that show alike: the window cannot tell which is meant.
    WriteBytes(m_wavs / "\xFE.wav", wav);
    WriteBytes(m_wavs / "\xFD.wav", wav);
    const QString strAlike = Q(m_wavs / "\xFE.wav");
    ASSERT_EQ(strAlike, Q(m_wavs / "\xFD.wav"));

    // The dialog answers with strings in which the odd bytes are already lost, so the window has
    // to find the file by how its name shows. One file in the folder shows as strOwn does; two
    // show as strAlike, so that one is left out.
    m_seam.m_fileAnswers = {{Q(strOwn), Q(m_wavs / "b.wav"), strAlike}};
    Click(IDC_ADD_FILES);
    ASSERT_EQ(dlg.GetEntryCount(), 2);
    // The entry's text gives back the byte 0xFF, not the U+FFFD that is shown.
    EXPECT_EQ(dlg.GetEntryText(0), strOwn);
    EXPECT_EQ(dlg.GetEntryText(1), m_wavs / "b.wav");
    ASSERT_EQ(m_seam.m_boxes.size(), 1u);
    EXPECT_EQ(m_seam.m_boxes[0].pOwner, &dlg);
    EXPECT_TRUE(m_seam.m_boxes[0].strText.endsWith("\n" + strAlike));
    EXPECT_TRUE(m_seam.m_boxes[0].strText.contains("snipwright-cli"));

    // Dropped or chosen again, the file is the one entry.
    Drop({QUrl::fromEncoded(QUrl::toPercentEncoding(Q(m_wavs.Path()), "/").prepend("file://") + "/%FF%20take.wav")});
    // The dropped URL carries the real byte as %FF, where the dialog gave U+FFFD. Both must lead
    // to the same entry, or the count would be 3.
    EXPECT_EQ(dlg.GetEntryCount(), 2);

    // The run cuts it under its own bytes.
    delete dlg.m_lbSource->takeItem(1);  // the list hands the item over
    qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PREFIX))->setText("cut_");
    Click(IDC_START);
    EXPECT_TRUE(FileExists(m_wavs / "cut_\xFF take.wav"));
}

// A dropped folder is read by its entries' bytes, as a dropped file is: a
// name that is not valid UTF-8 is listed, in a folder whose own name is not
// either; two that show alike are named as left out.
TEST_F(SnipDlgListTest, ADroppedFolderListsNamesThatAreNotUtf8) {
    CWatchedDlg& dlg = Open();
    const Bytes wav = MakeWav(1, 8000, 8, RampBytes(8000));
    const std::string strFolder = m_wavs / "takes\xFF";
    // Made with mkdir and not QDir, because a QString cannot carry the byte 0xFF.
    ASSERT_EQ(::mkdir(strFolder.c_str(), 0700), 0);
    // A hex escape in a literal swallows every hex digit after it, so the character that follows
    // must not be 0-9 or a-f, as with the n of "name".
    for (const char* psz : {"a0.wav", "a1.wav", "bad\xFF\xFEname.wav", "z\xFE.wav", "z\xFD.wav"})
        WriteBytes(strFolder + "/" + psz, wav);
    Drop({QUrl::fromEncoded(QUrl::toPercentEncoding(Q(m_wavs.Path()), "/").prepend("file://") + "/takes%FF")});
    ASSERT_EQ(dlg.GetEntryCount(), 3);
    EXPECT_EQ(dlg.GetEntryText(0), strFolder + "/a0.wav");
    EXPECT_EQ(dlg.GetEntryText(1), strFolder + "/a1.wav");
    EXPECT_EQ(dlg.GetEntryText(2), strFolder + "/bad\xFF\xFEname.wav");
    ASSERT_EQ(m_seam.m_boxes.size(), 1u);
    const QString strAlike = Q(strFolder + "/z\xFE.wav");
    const QString& strBox = m_seam.m_boxes[0].strText;
    // The two left-out files show alike, so the same line stands twice, once for each file.
    EXPECT_TRUE(strBox.endsWith("\n" + strAlike + "\n" + strAlike)) << strBox.toStdString();
}

// Names typed in the dialog that name no file are told in the one box of
// the files left out, after those.
TEST_F(SnipDlgListTest, NamesOfNoFileAreToldInTheBoxOfTheFilesLeftOut) {
    CWatchedDlg& dlg = Open();
    const Bytes wav = MakeWav(1, 8000, 8, RampBytes(8));
    WriteBytes(m_wavs / "a.wav", wav);
    WriteBytes(m_wavs / "\xFE.wav", wav);
    WriteBytes(m_wavs / "\xFD.wav", wav);
    const QString strAlike = Q(m_wavs / "\xFE.wav");
    const QString strLeftOut = LoadStringResource(IDS_FILES_LEFT_OUT);
    const QString strNoFile = LoadStringResource(IDS_NAMES_OF_NO_FILE);
    const QString strMissing = Q(m_wavs / "nothere.wav");
    // In the first case the box holds the heading and name of the left-out file, a blank line,
    // then the other heading with its two names. With only one kind there is neither the other
    // heading nor a blank line.
    const struct {
        const char* pszName;
        QStringList files, namesOfNoFile;
        QString strBox;
    } cases[] = {
        {"both kinds", {Q(m_wavs / "a.wav"), strAlike}, {strMissing, "/x/y.wav"},
         strLeftOut + "\n" + strAlike + "\n\n" + strNoFile + "\n" + strMissing + "\n/x/y.wav"},
        {"names of no file alone", {Q(m_wavs / "a.wav")}, {strMissing}, strNoFile + "\n" + strMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_seam.m_boxes.clear();
        // Emptied so that the second case has to add a.wav anew; otherwise it would already be
        // listed from the first.
        dlg.m_lbSource->clear();
        dlg.AddSourceFiles(c.files, c.namesOfNoFile);
        EXPECT_EQ(Entries(), QStringList{Q(m_wavs / "a.wav")});
        ASSERT_EQ(m_seam.m_boxes.size(), 1u);
        EXPECT_EQ(m_seam.m_boxes[0].strText, c.strBox);
    }
}
