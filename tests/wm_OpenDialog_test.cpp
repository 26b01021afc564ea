// SPDX-License-Identifier: MIT
// The real open dialog, driven through the keyboard as a user types names
// into it: every name typed reaches the list.
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "QtPrint.h"
#include "WmDisplay.h"
#include "WmKeys.h"
#include "support/WavFixture.h"
#include "ui/kit/WavFiles.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// While it lives, a modal box other than the dialog (Qt's own "file not
// found" warning, say) fails the test with its text instead of holding it
// until it times out: the box is closed as soon as its own event loop runs,
// and the dialog with it, so that the test's waits end at once.
class CUnexpectedBoxWatch : public QObject {
public:
    explicit CUnexpectedBoxWatch(QFileDialog& dlg) : m_dlg(&dlg) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() != QEvent::Show || !pWatched->isWidgetType())
            return false;
        auto* pBox = static_cast<QWidget*>(pWatched);
        if (!pBox->isWindow() || !pBox->isModal() || pBox == m_dlg)
            return false;
        const auto* pMessage = qobject_cast<const QMessageBox*>(pBox);
        ADD_FAILURE() << "a box the test did not expect: "
                      << (pMessage ? pMessage->text() : pBox->windowTitle()).toStdString();
        // The box is shown before its event loop starts: closed now, it
        // would wait in that loop for ever.
        QTimer::singleShot(0, this, [pBox = QPointer<QWidget>(pBox), pDlg = m_dlg] {
            if (auto* pBoxDlg = qobject_cast<QDialog*>(pBox.data()))
                pBoxDlg->reject();
            else if (pBox)
                pBox->close();
            if (pDlg)
                pDlg->reject();
        });
        return false;
    }

private:
    QPointer<QFileDialog> m_dlg;
};

struct STypedCase {
    const char* pszName;
    std::string strTyped;  // $ stands for the folder
    std::vector<std::string> expected;
};

TEST(WmOpenDialog, EveryNameTypedInQuotesIsAccepted) {
    SKIP_WITHOUT_WM_DISPLAY();
    CTempDir dir;
    const Bytes wav = MakeWav(1, 8000, 8, RampBytes(8));
    for (const char* psz : {"a.wav", "b.wav", "c d.wav", "other/x1.wav"}) {
        if (std::string(psz).find('/') != std::string::npos)
            QDir(Q(dir.Path())).mkpath("other");
        WriteBytes(dir / psz, wav);
    }
    const STypedCase cases[] = {
        {"full paths, one repeated", "\"$/a.wav\" \"$/b.wav\" \"$/c d.wav\" \"$/a.wav\"",
         {"a.wav", "b.wav", "c d.wav", "a.wav"}},
        {"bare names and another folder", "\"a\" \"b\" \"$/other/x1.wav\" \"a\"",
         {"a.wav", "b.wav", "other/x1.wav", "a.wav"}},
    };
    for (const STypedCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto dlg = MakeOpenSoundDialog(nullptr, Q(dir.Path()));
        CUnexpectedBoxWatch watch(*dlg);
        dlg->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get(), kWaitMs));
        QListView* pView = dlg->findChild<QListView*>("listView");
        ASSERT_TRUE(pView);
        ASSERT_TRUE(QTest::qWaitFor([pView] { return pView->model()->rowCount(pView->rootIndex()) >= 4; }, kWaitMs));
        QLineEdit* pEdit = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(pEdit);
        QString strTyped = Q(c.strTyped);
        strTyped.replace('$', Q(dir.Path()));
        QTest::keyClicks(pEdit, strTyped);
        QTest::keyClick(pEdit, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&dlg] { return dlg->isHidden(); }, kWaitMs));
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        QStringList expected;
        for (const std::string& s : c.expected)
            expected.append(Q(dir / s));
        EXPECT_EQ(AcceptedFiles(*dlg), expected);
    }
}

// Types strText as a keyboard with the US layout does, the X server's own:
// a key for each character, with Shift where the character needs it.
void TypeText(const QString& strText) {
    static const QString kShifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
    for (const QChar c : strText) {
        const bool bShift = c.isUpper() || kShifted.contains(c);
        SendKey(c.unicode(), bShift ? std::vector<unsigned long>{XK_Shift_L} : std::vector<unsigned long>{});
    }
}

// Names typed as they stand in the folder are chosen as they stand; names
// of no file are left out, to be told, once a name of a file is among them.
TEST(WmOpenDialog, NamesTypedAsTheyStandAreChosenAndNamesOfNoFileLeftOut) {
    SKIP_WITHOUT_WM_DISPLAY();
    SKIP_WITHOUT_WM_KEYS();
    CTempDir dir;
    for (const char* psz : {"say \"hi\".wav", "notes", "notes.wav", "noext", "a.wav", "b.wav"})
        WriteBytes(dir / psz, MakeWav(1, 8000, 8, RampBytes(8)));
    const struct {
        const char* pszTyped;
        std::vector<std::string> chosen;
        std::vector<std::string> namesOfNoFile;
    } cases[] = {
        {"say \"hi\".wav", {"say \"hi\".wav"}, {}},
        {"notes", {"notes"}, {}},
        {"noext", {"noext"}, {}},
        {"a.wav  ", {"a.wav  "}, {}},  // the list takes the stray spaces away
        {"\"a.wav\" \"nothere.wav\" \"b.wav\"", {"a.wav", "b.wav"}, {"nothere.wav"}},
        {"\"say \"hi\".wav\" \"notes\" \"gone\"", {"say \"hi\".wav", "notes"}, {"gone.wav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        auto dlg = MakeOpenSoundDialog(nullptr, Q(dir.Path()));
        CUnexpectedBoxWatch watch(*dlg);
        dlg->open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get(), kWaitMs));
        QLineEdit* pEdit = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(pEdit);
        ASSERT_TRUE(QTest::qWaitFor([pEdit] { return pEdit->hasFocus(); }, kWaitMs));
        const QString strTyped = QString::fromUtf8(c.pszTyped);
        TypeText(strTyped);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pEdit->text() == strTyped; }, kWaitMs)) << pEdit->text().toStdString();
        SendKey(XK_Return);
        ASSERT_TRUE(QTest::qWaitFor([&dlg] { return dlg->isHidden(); }, kWaitMs));
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        QStringList chosen, namesOfNoFile;
        for (const std::string& s : c.chosen)
            chosen.append(Q(dir / s));
        for (const std::string& s : c.namesOfNoFile)
            namesOfNoFile.append(Q(dir / s));
        EXPECT_EQ(AcceptedFiles(*dlg), chosen);
        EXPECT_EQ(NamesOfNoFile(*dlg), namesOfNoFile);
    }
}

}  // namespace
