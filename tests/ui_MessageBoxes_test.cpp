// SPDX-License-Identifier: MIT
#include "ui/kit/MessageBoxes.h"
#include "ui/testing/ScriptedModalSeam.h"

#include "ui/testing/UiApp.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {
// One row of the table below: the style handed to MakeMessageBox and what the finished box must
// report for it.
struct SStyleCase {
    EMsgStyle eStyle;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon eIcon;
    QMessageBox::StandardButton eDefault;
};
}  // namespace

TEST(MessageBoxes, EachStyleHasItsButtonsIconAndDefault) {
    // Qt aborts when a QWidget is constructed before the application object exists, so this call
    // stays ahead of the owner.
    UiApp();
    QWidget owner;
    const SStyleCase cases[] = {
        {EMsgStyle::Plain, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
        {EMsgStyle::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::Yes},
    };
    for (const SStyleCase& c : cases) {
        auto box = MakeMessageBox(&owner, "a<b>&c\nline", "Warning", c.eStyle);
        SMessageBoxSeen seen = SeeMessageBox(*box);
        EXPECT_EQ(seen.pOwner, &owner);
        EXPECT_EQ(seen.eModality, Qt::WindowModal);
        EXPECT_EQ(seen.strCaption, "Warning");
        EXPECT_EQ(seen.strText, "a<b>&c\nline");
        // Under Qt's default AutoText, a text with tags such as <b> can be taken for rich text and
        // lose them; plain text shows it literally.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.eIcon, c.eIcon);
        EXPECT_EQ(seen.eDefault, c.eDefault);
    }
}

TEST(MessageBoxes, EachBoxIsWideEnoughForItsCaption) {
    UiApp();
    QWidget owner;
    for (const char* pszCaption : {"My Snipwright", "Warning", "error"}) {
        SCOPED_TRACE(pszCaption);
        // The message is just seven characters, so its own width is unlikely to meet the bound
        // below for the caption.
        auto box = MakeMessageBox(&owner, QString::fromUtf8("終了しました。"), pszCaption, EMsgStyle::Plain);
        // Measured in the box's own font, so the bound scales with it: a height of 16 pixels asks
        // for 128 beyond the caption.
        const QFontMetrics fm = box->fontMetrics();
        // The caption, and the title bar's icon and buttons beside it.
        EXPECT_GE(box->sizeHint().width(), fm.horizontalAdvance(pszCaption) + 8 * fm.height());
    }
}
