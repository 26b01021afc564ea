// SPDX-License-Identifier: MIT
// The guide, the about box and the readme viewer offscreen, opened from the
// main window: built from their templates, ended by Escape and OK, one viewer
// that reads its file again, the file cases, and the viewer's place.
#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <vector>

#include "res/ResourceIds.h"
#include "res/Strings.h"
#include "support/WavFixture.h"
#include "ui/help/GuideDlg.h"
#include "ui/help/ReadmeDlg.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/kit/Resources.h"
#include "ui/main/SnipDlg.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/UiApp.h"

namespace {

// Modal dialogs are checked from inside m_onModal, which gets the dialog while the call that
// opened it is still running; a counter or flag outside the hook then proves that the checks ran.
// The readme viewer is modeless, so tests reach it through m_pReadmeDlg after the click and call
// Flush() before they look at what was deleted. The readme file has to be in place before the
// click, since the press reads it. The guide's layout is tested as plain arithmetic, without a
// window.
const QString kMissingSentence = QString::fromStdString(LoadResString(IDS_README_MISSING, {"readmesnw.txt"}));

class HelpDlgsTest : public ::testing::Test, protected CMainWindowFixture {
protected:
    // UiApp() comes first because widgets need the application object, and the settings have to be
    // stored before a test calls Open().
    void SetUp() override {
        UiApp();
        // A settings file from an earlier run: no guide at start.
        StoreSettings([](CSnipSettings&) {});
    }

    // The name is appended without a separator, so ProgramFolder() has to end in one.
    std::string ReadmePath() const { return ProgramFolder() + "readmesnw.txt"; }
    // deleteLater() waits for an event loop, which these tests do not run; this carries out the
    // pending deletions at once.
    void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // A missing edit gives a marker text, so the comparison fails with a readable message instead
    // of a null pointer being used.
    QString ViewerText() const {
        auto* pEdit = GetDlgItemAs<QPlainTextEdit>(m_pDlg->m_pReadmeDlg, IDC_README_TEXT);
        return pEdit ? pEdit->toPlainText() : QStringLiteral("<no edit IDC_README_TEXT>");
    }
    // Hidden viewers and those still waiting for deletion are found too, so call Flush() before
    // counting.
    QList<CReadmeDlg*> Viewers() const { return m_pDlg->findChildren<CReadmeDlg*>(); }

    // Base classes are built before members, so m_seam exists when these two references are bound.
    std::vector<SMessageBoxSeen>& m_boxes = m_seam.m_boxes;
    std::function<void(QDialog&)>& m_onModal = m_seam.m_onDialog;
};

// Every numbered control and every text where the template puts it.
void ExpectBuiltFromTemplate(const QDialog& dlg, int nTemplateId) {
    const SDlgTemplate& t = *FindDialogTemplate(nTemplateId);
    const SDialogBaseUnits units = BuiltDialogBaseUnits(&dlg);
    // A failed ASSERT leaves just this function; the test that called it runs on.
    ASSERT_GT(units.cxChar, 0);
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()) << "fixed size";
    std::vector<QString> texts;
    // Direct children come in the order they were added, so the comparison below also checks the
    // order of the texts against the template. Labels with a pixmap are pictures and are left out.
    for (QWidget* pChild : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* pLabel = qobject_cast<QLabel*>(pChild); pLabel && pLabel->pixmap().isNull())
            texts.push_back(pLabel->text());
    }
    std::vector<QString> expected;
    for (size_t i = 0; i < t.nControls; ++i) {
        const SDlgControl& c = t.pControls[i];
        if (c.eKind == ECtlKind::Text)
            expected.push_back(LoadStringResource(c.nTextId));
    }
    EXPECT_EQ(texts, expected);
    auto* pOk = GetDlgItemAs<QPushButton>(&dlg, IDC_OK);
    ASSERT_NE(pOk, nullptr);
    EXPECT_EQ(pOk->text(), LoadStringResource(IDS_OK));
    EXPECT_TRUE(pOk->isDefault());
}

TEST_F(HelpDlgsTest, TheGuideAndTheAboutBoxAreTheirTemplatesOwnedByTheMainWindow) {
    CSnipDlg& dlg = Open();
    int nChecked = 0;
    // An ASSERT that fails in here ends the lambda, not the test.
    m_onModal = [&](QDialog& modal) {
        EXPECT_EQ(modal.parentWidget(), &dlg);
        if (qobject_cast<CGuideDlg*>(&modal)) {
            ++nChecked;
            EXPECT_EQ(modal.windowTitle(), LoadStringResource(IDS_GUIDE_CAPTION));
            ExpectBuiltFromTemplate(modal, IDD_GUIDE);
            // Bitmap 135 whole, in its own size, clear of the frame and of OK.
            QLabel* pPicture = nullptr;
            // Keeps the last label that has a pixmap; text labels leave the pointer as it was.
            for (QLabel* pLabel : modal.findChildren<QLabel*>())
                pPicture = pLabel->pixmap().isNull() ? pPicture : pLabel;
            ASSERT_NE(pPicture, nullptr);
            // The device-independent size takes out the pixmap's pixel ratio, so the numbers also
            // hold on a scaled screen.
            EXPECT_EQ(pPicture->pixmap().deviceIndependentSize().toSize(), QSize(389, 215));
            EXPECT_EQ(pPicture->size(), QSize(389, 215));
            EXPECT_TRUE(modal.rect().contains(pPicture->geometry()));
            EXPECT_FALSE(pPicture->geometry().intersects(modal.findChild<QPushButton*>()->geometry()));
        } else if (qobject_cast<CAboutDlg*>(&modal)) {
            ++nChecked;
            EXPECT_EQ(modal.windowTitle(), LoadStringResource(IDS_ABOUT_CAPTION));
            ExpectBuiltFromTemplate(modal, IDD_ABOUT);
            // The index depends on the template's order of controls; the ASSERT below catches a
            // template that was reordered.
            const SDlgControl* pName = &FindDialogTemplate(IDD_ABOUT)->pControls[2];
            ASSERT_EQ(pName->nTextId, IDS_ABOUT_VERSION);
            bool bIcon = false;
            for (QLabel* pLabel : modal.findChildren<QLabel*>()) {
                if (!pLabel->pixmap().isNull()) {
                    bIcon = true;
                    // Just the corner counts here, hence the zero width and height. With base
                    // units of 7 by 15 pixels, (7, 13) would be pixel (12, 24).
                    EXPECT_EQ(pLabel->pos(), DialogUnitsToPixels(BuiltDialogBaseUnits(&modal), 7, 13, 0, 0).topLeft());
                } else if (pLabel->text() == LoadStringResource(pName->nTextId)) {
                    EXPECT_EQ(pLabel->geometry(), ControlRectPixels(&modal, *pName));
                }
            }
            EXPECT_TRUE(bIcon) << "icon 128";
        }
    };
    Click(IDC_GUIDE);
    dlg.OnSysCommand(CSnipDlg::IDM_ABOUTBOX);
    // One for the guide and one for the about box: a dialog that did not open, or was of another
    // class, shows up here.
    EXPECT_EQ(nChecked, 2);
}

TEST(GuideLayout, TheFrameGrowsAndOkMovesOnlyWhereThePictureWouldBeHidden) {
    struct SCase {
        const char* pszName;
        QSize sizeDialog;
        QRect rcOk;
        SGuideLayout expected;
    };
    const QRect rcPicture(12, 10, 389, 215);  // right 400, bottom 224
    // The width 413 is the picture's end at 401 plus 12, its left margin; 412 is one pixel short
    // and grows. A moved OK is centred, (413 - 90) / 2 = 161, and when it overlapped the picture
    // it goes to 225 + 10 = 235, which makes the height 235 + 24 + 10 = 269. With room enough OK
    // stays at 160, although the centre would be 162.
    const SCase cases[] = {
        {"room enough", QSize(415, 300), QRect(160, 260, 90, 24), {QSize(415, 300), QRect(160, 260, 90, 24)}},
        {"too narrow", QSize(380, 300), QRect(150, 260, 90, 24), {QSize(413, 300), QRect(161, 260, 90, 24)}},
        {"no margin on the right", QSize(412, 300), QRect(150, 260, 90, 24), {QSize(413, 300), QRect(161, 260, 90, 24)}},
        {"OK on the picture", QSize(415, 240), QRect(160, 210, 90, 24), {QSize(415, 269), QRect(162, 235, 90, 24)}},
        {"both", QSize(350, 230), QRect(140, 200, 90, 24), {QSize(413, 269), QRect(161, 235, 90, 24)}},
    };
    for (const SCase& c : cases) {
        const SGuideLayout layout = FitGuideAroundPicture(c.sizeDialog, rcPicture, c.rcOk);
        EXPECT_EQ(layout.sizeDialog, c.expected.sizeDialog) << c.pszName;
        EXPECT_EQ(layout.rcOk, c.expected.rcOk) << c.pszName;
    }
}

TEST_F(HelpDlgsTest, EscapeOkAndEnterEndTheGuideAndTheAboutBox) {
    CSnipDlg& dlg = Open();
    struct SEnd {
        const char* pszName;
        std::function<void(QDialog&)> press;
        int nResult;
    };
    const SEnd ends[] = {
        {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected},
        {"Enter", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, QDialog::Accepted},
        {"OK", [](QDialog& d) { QTest::mouseClick(GetDlgItem(&d, IDC_OK), Qt::LeftButton); }, QDialog::Accepted},
    };
    const std::function<void()> opens[] = {[&] { dlg.ShowGuide(); }, [&] { dlg.ShowAbout(); }};
    for (const SEnd& end : ends) {
        for (const auto& open : opens) {
            SCOPED_TRACE(end.pszName);
            bool bEnded = false;
            // The hook refers to end and bEnded of this round, so it is set anew before each
            // open().
            m_onModal = [&](QDialog& modal) {
                // Rejected is 0, a dialog's initial result; -1 makes sure that the value read
                // below was set by the key or click.
                modal.setResult(-1);
                // The dialog has to be visible first, or the test for !isVisible() would pass
                // without anything having ended it.
                modal.show();
                end.press(modal);
                bEnded = !modal.isVisible() && modal.result() == end.nResult;
            };
            open();
            EXPECT_TRUE(bEnded);
        }
    }
}

TEST_F(HelpDlgsTest, ASecondPressKeepsTheOneViewerAndReadsTheFileAgain) {
    WriteBytes(ReadmePath(), {'f', 'i', 'r', 's', 't', '\n'});
    CSnipDlg& dlg = Open();
    Click(IDC_README);
    CReadmeDlg* pViewer = dlg.m_pReadmeDlg;
    ASSERT_NE(pViewer, nullptr);
    EXPECT_TRUE(pViewer->isVisible());
    EXPECT_EQ(pViewer->parentWidget(), &dlg) << "owned by the main window";
    EXPECT_EQ(pViewer->windowTitle().toStdString(), LoadResString(IDS_README_CAPTION));
    EXPECT_EQ(ViewerText(), "first\n");
    EXPECT_TRUE(dlg.isEnabled()) << "modeless";

    // Changed text and a minimized window give the second press something to undo: it must replace
    // the text and restore the window.
    GetDlgItemAs<QPlainTextEdit>(pViewer, IDC_README_TEXT)->setPlainText(QStringLiteral("typed by the user"));
    pViewer->showMinimized();
    // The CR is not shown in the viewer, so writing the shown text back would change these bytes
    // and fail the ReadBytes() comparison.
    const Bytes second = {'s', 'e', 'c', 'o', 'n', 'd', '\r', '\n'};
    WriteBytes(ReadmePath(), second);
    Click(IDC_README);
    Flush();
    EXPECT_EQ(dlg.m_pReadmeDlg, pViewer);
    EXPECT_EQ(Viewers().size(), 1);
    EXPECT_FALSE(pViewer->isMinimized());
    EXPECT_EQ(ViewerText(), "second\n");
    EXPECT_EQ(ReadBytes(ReadmePath()), second) << "nothing written back";
    EXPECT_TRUE(m_boxes.empty());
}

// strShown is what the edit holds and, where bBox is set, also the text of the message box.
struct SFileCase {
    const char* pszName;
    std::function<void(const std::string& strPath)> make;
    QString strShown;
    bool bBox;
};

// The bytes are converted one by one to uint8_t, so \xFF arrives as 255 whether or not char is
// signed.
void Write(const std::string& strPath, const std::string& strBytes) {
    WriteBytes(strPath, Bytes(strBytes.begin(), strBytes.end()));
}

TEST_F(HelpDlgsTest, TheViewerShowsEachFileOrSaysItCannotBeRead) {
    // The Ctrl-Z literal is split because a hex escape takes in all hex digits that follow, and
    // the d of "dropped" is one. Each of the two invalid bytes becomes its own U+FFFD, and a last
    // line without an end gains one.
    const SFileCase cases[] = {
        {"missing", [](const std::string&) {}, kMissingSentence, true},
        {"a folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); }, kMissingSentence,
         true},
        {"empty", [](const std::string& p) { Write(p, ""); }, "", false},
        {"Ctrl-Z", [](const std::string& p) { Write(p, "kept\n\x1A" "dropped\n"); }, "kept\n", false},
        {"CR LF", [](const std::string& p) { Write(p, "one\r\ntwo\r\n"); }, "one\ntwo\n", false},
        {"a lone CR, no line end", [](const std::string& p) { Write(p, "a\rb\n"); }, QString::fromUtf8("a␍b\n"), false},
        {"no final line end", [](const std::string& p) { Write(p, "one\ntwo"); }, "one\ntwo\n", false},
        {"invalid UTF-8", [](const std::string& p) { Write(p, "ok \xFF\xFE ﾌﾘｰｳｴｱ\n"); },
         QString::fromUtf8("ok \xEF\xBF\xBD\xEF\xBF\xBD ﾌﾘｰｳｴｱ\n"), false},
    };
    for (const SFileCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // A fixture of its own for each case keeps files, settings and recorded boxes apart;
        // SetUp() stored settings just for the test's own fixture, so they are stored again here.
        CMainWindowFixture window;
        window.StoreSettings([](CSnipSettings&) {});
        c.make(window.ProgramFolder() + "readmesnw.txt");
        window.Open();
        window.Click(IDC_README);
        CReadmeDlg* pViewer = window.m_pDlg->m_pReadmeDlg;
        ASSERT_NE(pViewer, nullptr) << "the viewer stays open";
        EXPECT_TRUE(pViewer->isVisible());
        EXPECT_EQ(GetDlgItemAs<QPlainTextEdit>(pViewer, IDC_README_TEXT)->toPlainText(), c.strShown);
        const std::vector<SMessageBoxSeen>& boxes = window.m_seam.m_boxes;
        // Has to be an ASSERT, since boxes[0] is read below.
        ASSERT_EQ(boxes.size(), c.bBox ? 1u : 0u);
        if (c.bBox) {
            EXPECT_EQ(boxes[0].pOwner, pViewer);
            EXPECT_EQ(boxes[0].strCaption, LoadStringResource(IDS_ERROR_CAPTION));
            EXPECT_EQ(boxes[0].strText, c.strShown);
            EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
            EXPECT_EQ(boxes[0].eModality, Qt::ApplicationModal);
        }
    }
}

TEST_F(HelpDlgsTest, EscapeOkAndTheCloseBoxEndTheViewerAndTheNextPressMakesANewOne) {
    WriteBytes(ReadmePath(), {'x', '\n'});
    CSnipDlg& dlg = Open();
    // Escape goes to the edit, not to the dialog, so this also checks that the edit lets the key
    // through.
    const std::function<void(CReadmeDlg&)> ends[] = {
        [](CReadmeDlg& v) { QTest::keyClick(GetDlgItem(&v, IDC_README_TEXT), Qt::Key_Escape); },
        [](CReadmeDlg& v) { QTest::mouseClick(GetDlgItem(&v, IDC_OK), Qt::LeftButton); },
        [](CReadmeDlg& v) { v.close(); },
    };
    for (size_t i = 0; i < std::size(ends); ++i) {
        SCOPED_TRACE(i);
        Click(IDC_README);
        // A QPointer turns null when its object is deleted, which a raw pointer would not show.
        QPointer<CReadmeDlg> pViewer = dlg.m_pReadmeDlg;
        ASSERT_FALSE(pViewer.isNull());
        ends[i](*pViewer);
        // Closing hides the viewer but its deletion is still pending, so it can be used up to the
        // Flush() below.
        EXPECT_FALSE(pViewer->isVisible());
        Flush();
        EXPECT_TRUE(pViewer.isNull()) << "the viewer deletes itself";
        EXPECT_EQ(dlg.m_pReadmeDlg, nullptr);
        EXPECT_TRUE(dlg.isVisible()) << "the main window stays";
    }
}

TEST_F(HelpDlgsTest, TheViewersPlaceIsStoredAlsoWhenTheMainWindowEndsFirstAndComesBack) {
    WriteBytes(ReadmePath(), {'x', '\n'});
    const std::function<void(CSnipDlg&)> mainEnds[] = {
        [](CSnipDlg& d) { d.DestroyWindow(); },
        [](CSnipDlg& d) { delete &d; },
    };
    QSize viewerSize;
    for (size_t i = 0; i < std::size(mainEnds); ++i) {
        SCOPED_TRACE(i);
        // The place differs per round, (70, 80) then (80, 80), so a corner left from the first
        // round cannot pass for the second.
        const QPoint ptPlace(70 + 10 * static_cast<int>(i), 80);
        Open();
        Click(IDC_README);
        ASSERT_NE(m_pDlg->m_pReadmeDlg, nullptr);
        // move() places the frame's corner, so the reopened viewer is compared by frameGeometry()
        // too.
        m_pDlg->m_pReadmeDlg->move(ptPlace);
        viewerSize = m_pDlg->m_pReadmeDlg->frameGeometry().size();
        mainEnds[i](*m_pDlg);
        Flush();
        // The first window must be gone before the stored corner is read and Open() makes another.
        ASSERT_TRUE(m_pDlg.isNull());
        EXPECT_EQ(StoredCorner(IDD_README), ptPlace);

        // The next start: the viewer opens there in its own size.
        Open();
        Click(IDC_README);
        ASSERT_NE(m_pDlg->m_pReadmeDlg, nullptr);
        EXPECT_EQ(m_pDlg->m_pReadmeDlg->frameGeometry().topLeft(), ptPlace);
        EXPECT_EQ(m_pDlg->m_pReadmeDlg->frameGeometry().size(), viewerSize);
        // Ends the reopened window, and its viewer with it, so that the next round starts without
        // one.
        delete m_pDlg.data();
    }
}

}  // namespace
