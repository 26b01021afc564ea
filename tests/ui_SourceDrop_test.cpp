// SPDX-License-Identifier: MIT
// Drags from a file manager over the source list: which are taken, with which
// action, and what reaches the list.
#include "ui/main/SourceDrop.h"

#include "support/WavFixture.h"
#include "ui/testing/UiApp.h"

#include <QDragEnterEvent>
#include <QListWidget>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {
// Sends enter, move and drop events to a list's viewport and checks whether CSourceDrop takes
// them, with which action, and which paths its callback receives. Each case runs through all three
// events with the same offer and the same proposed action. The callback collects into m_added,
// which is emptied before each case. The expected action is compared only where the drag is to be
// taken.
struct SDragCase {
    const char* pszName;
    std::vector<const char*> names;  // files of the temporary folder offered
    Qt::DropActions actions;         // what the file manager allows
    Qt::DropAction eProposed;
    bool bTaken;
    Qt::DropAction eTakenAs;
};

class SourceDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(m_tmp / "a.wav", MakeWav(1, 8000, 8, RampBytes(8)));
        WriteBytes(m_tmp / "notes.txt", Bytes{'h', 'i'});
        m_list.resize(200, 100);
    }

    // Builds the URLs without looking at the disk, so a name such as gone.wav can be offered
    // though no such file exists. The fixture keeps the returned object, and each call replaces
    // the URLs of the one before.
    QMimeData* Offer(const std::vector<const char*>& names) {
        QList<QUrl> urls;
        for (const char* psz : names)
            urls.append(QUrl::fromLocalFile(QString::fromStdString(m_tmp / psz)));
        m_mime.setUrls(urls);
        return &m_mime;
    }

    // Sends a drag event of type T to the list's viewport, as a drag over it does.
    template <class T>
    void Send(T& event) {
        QCoreApplication::sendEvent(m_list.viewport(), &event);
    }

    // Members are built in the order declared: the application must exist before the list widget,
    // and the list before the CSourceDrop that takes it.
    QApplication& m_app = UiApp();
    CTempDir m_tmp;
    QListWidget m_list;
    QMimeData m_mime;
    std::vector<QStringList> m_added;
    CSourceDrop* m_pDrop = new CSourceDrop(m_list, [this](const QStringList& files) { m_added.push_back(files); });
};

TEST_F(SourceDropTest, WavFilesAreTakenAsACopyOrALinkNeverMoved) {
    const SDragCase cases[] = {
        {"a file manager's usual offer", {"a.wav", "notes.txt"}, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction,
         true, Qt::CopyAction},
        {"a link only", {"a.wav"}, Qt::LinkAction, Qt::LinkAction, true, Qt::LinkAction},
        {"a move only", {"a.wav"}, Qt::MoveAction, Qt::MoveAction, false, Qt::IgnoreAction},
        {"no WAV file", {"notes.txt"}, Qt::CopyAction, Qt::CopyAction, false, Qt::IgnoreAction},
        {"nothing that exists", {"gone.wav"}, Qt::CopyAction, Qt::CopyAction, false, Qt::IgnoreAction},
    };
    const QString strWav = QString::fromStdString(m_tmp / "a.wav");
    for (const SDragCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_added.clear();
        QMimeData* pMime = Offer(c.names);
        const QPoint pt(10, 10);
        QDragEnterEvent enter(pt, c.actions, pMime, Qt::LeftButton, Qt::NoModifier);
        // Replaces the action the event chose for itself with the file manager's proposal. In the
        // first case a move is proposed and must come back as a copy, since a source told of a
        // move may delete its files.
        enter.setDropAction(c.eProposed);
        Send(enter);
        EXPECT_EQ(enter.isAccepted(), c.bTaken);
        if (c.bTaken) {
            EXPECT_EQ(enter.dropAction(), c.eTakenAs);
        }
        QDragMoveEvent move(QPoint(150, 90), c.actions, pMime, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(c.eProposed);
        Send(move);
        EXPECT_EQ(move.isAccepted(), c.bTaken) << "anywhere on the list";

        QDropEvent drop(QPointF(150, 90), c.actions, pMime, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(c.eProposed);
        Send(drop);
        EXPECT_EQ(drop.isAccepted(), c.bTaken);
        if (c.bTaken) {
            EXPECT_EQ(drop.dropAction(), c.eTakenAs);
            // Exactly one call with one path: notes.txt was filtered out of the mixed offer, and
            // the enter and move events before the drop added nothing.
            EXPECT_EQ(m_added, std::vector<QStringList>{QStringList{strWav}});
        } else {
            EXPECT_TRUE(m_added.empty());
        }
    }
    EXPECT_EQ(m_list.count(), 0) << "the list adds nothing of its own";
}
}  // namespace
