// SPDX-License-Identifier: MIT
// The hold a run keeps on the program: input thrown away and closing refused
// while pending events are handled, the wait cursor, and input let through to
// a question.
#include "ui/main/RunGuard.h"

#include "ui/testing/UiApp.h"

#include <QCloseEvent>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Counts the events of a type of its own: something pending that is no input.
class CPostedCounter : public QObject {
public:
    static inline const auto kType = static_cast<QEvent::Type>(QEvent::User + 13);
    int m_nSeen = 0;
    bool event(QEvent* pEvent) override {
        if (pEvent->type() != kType)
            return QObject::event(pEvent);
        ++m_nSeen;
        return true;
    }
};

// A window with a button and an edit, and what a person does to it.
class RunGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* pLayout = new QVBoxLayout(&m_window);
        pLayout->addWidget(&m_button);
        pLayout->addWidget(&m_edit);
        QObject::connect(&m_button, &QPushButton::clicked, [this] { ++m_nClicks; });
        m_window.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    // A click on the button and a key typed into the edit, waiting in the queue.
    void PostInput() {
        const QPointF pt = QRectF(m_button.rect()).center();
        const QPointF ptGlobal = m_button.mapToGlobal(pt);
        QCoreApplication::postEvent(&m_button, new QMouseEvent(QEvent::MouseButtonPress, pt, ptGlobal,
                                                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&m_button, new QMouseEvent(QEvent::MouseButtonRelease, pt, ptGlobal,
                                                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(&m_edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
    }
    // Input, the window's close box and something pending for the program itself.
    void PostInputAndMore() {
        PostInput();
        // As the window manager's close request reaches the window.
        QCoreApplication::postEvent(m_window.windowHandle(), new QCloseEvent);
        QCoreApplication::postEvent(&m_counter, new QEvent(CPostedCounter::kType));
    }

    static Qt::CursorShape CursorShown() {
        const QCursor* pCursor = QApplication::overrideCursor();
        return pCursor ? pCursor->shape() : Qt::BitmapCursor;  // none set
    }

    QApplication& m_app = UiApp();
    QWidget m_window;
    QPushButton m_button{QStringLiteral("&clear")};
    QLineEdit m_edit;
    CPostedCounter m_counter;
    int m_nClicks = 0;
};

TEST_F(RunGuardTest, DuringARunInputIsThrownAwayAndClosingRefusedButTheRestHandled) {
    CRunGuard guard;
    guard.Begin();
    PostInputAndMore();
    guard.HandlePendingEvents();
    EXPECT_EQ(m_nClicks, 0);
    EXPECT_EQ(m_edit.text(), "");
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_FALSE(m_window.close()) << "a close from the program itself is refused too";
    EXPECT_EQ(m_counter.m_nSeen, 1);
    guard.End();

    // The very same events act once the run is over.
    PostInputAndMore();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_nClicks, 1);
    EXPECT_EQ(m_edit.text(), "x");
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_EQ(m_counter.m_nSeen, 2);
}

TEST_F(RunGuardTest, AQuestionOfTheRunTakesInputUnderTheArrow) {
    CRunGuard guard;
    guard.Begin();
    EXPECT_EQ(CursorShown(), Qt::WaitCursor);
    {
        CRunGuard::CPause question(guard);
        EXPECT_EQ(CursorShown(), Qt::ArrowCursor);
        PostInput();
        QCoreApplication::processEvents();
        EXPECT_EQ(m_nClicks, 1);
        EXPECT_EQ(m_edit.text(), "x");
        {
            CRunGuard::CPause nested(guard);  // a second box from within the first
            EXPECT_EQ(CursorShown(), Qt::ArrowCursor);
        }
        EXPECT_EQ(CursorShown(), Qt::ArrowCursor);
    }
    EXPECT_EQ(CursorShown(), Qt::WaitCursor);
    PostInput();
    guard.HandlePendingEvents();
    EXPECT_EQ(m_nClicks, 1) << "held off again after the question";
    guard.End();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RunGuardTest, KeepAliveHandlesWhatIsPendingWhenToldOrEveryFewMilliseconds) {
    int64_t nNowMs = 1000;
    CRunGuard guard;
    guard.SetClock([&nNowMs] { return nNowMs; });
    auto keepAliveAt = [&](int64_t nMs, bool bNow) {
        QCoreApplication::postEvent(&m_counter, new QEvent(CPostedCounter::kType));
        nNowMs = nMs;
        const int nBefore = m_counter.m_nSeen;
        guard.KeepAlive(bNow);
        return m_counter.m_nSeen > nBefore;
    };
    EXPECT_FALSE(keepAliveAt(1000, true)) << "no run, nothing handled";
    QCoreApplication::processEvents();

    guard.Begin();  // at 1000
    const int64_t n = CRunGuard::kEventsEveryMs;
    struct SCall {
        int64_t nMs;
        bool bNow;
        bool bHandled;
    };
    const SCall calls[] = {
        {1000 + n - 1, false, false}, {1000 + n, false, true},          {1000 + n + 5, false, false},
        {1000 + n + 6, true, true},   {1000 + 2 * n + 5, false, false}, {1000 + 2 * n + 6, false, true},
    };
    for (const SCall& c : calls) {
        SCOPED_TRACE(c.nMs);
        EXPECT_EQ(keepAliveAt(c.nMs, c.bNow), c.bHandled);
    }
    guard.End();
}

TEST_F(RunGuardTest, BeginTwiceEndOnceAndAGuardThatGoesMidRunLeaveNothingBehind) {
    {
        CRunGuard guard;
        guard.Begin();
        guard.Begin();
        EXPECT_TRUE(guard.IsActive());
        guard.End();
        EXPECT_FALSE(guard.IsActive());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        guard.Begin();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    PostInputAndMore();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_nClicks, 1) << "no filter left installed";
}
}  // namespace
