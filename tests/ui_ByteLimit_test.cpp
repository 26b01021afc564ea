// SPDX-License-Identifier: MIT
#include "ui/kit/ByteLimitValidator.h"

#include "ui/testing/UiApp.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Puts text into a QLineEdit that carries a 5-byte CByteLimitValidator, by insert(), by typed keys
// and by setText(), and compares what the edit kept. The limit counts UTF-8 bytes while the edit
// counts its cursor in UTF-16 units, so the cases hold UTF-8 and U8() turns it into QString.
struct SInsertCase {
    const char* pszName;
    const char* pszBefore;  // UTF-8
    int nCursor;            // in UTF-16 units of the text before
    const char* pszInsert;
    const char* pszAfter;
};

QString U8(const char* psz) { return QString::fromUtf8(psz); }
}  // namespace

// What a 5-byte edit keeps of a paste or a typed character: whole characters
// from the start of what came in, as many as fit.
TEST(ByteLimitValidator, KeepsWholeCharactersWithinFiveBytes) {
    UiApp();
    // In the combining mark case 2 bytes are free: the e alone would fit, but with its 2-byte
    // accent it needs 3, so neither goes in. In the middle case 日 fills the 3 free bytes, 本 is
    // dropped and the b behind the cursor stays.
    const SInsertCase cases[] = {
        {"fits", "ab", 2, "cde", "abcde"},
        {"ascii paste cut to fit", "", 0, "abcdefgh", "abcde"},
        {"full edit takes nothing", "abcde", 5, "x", "abcde"},
        {"three-byte character fits exactly", "ab", 2, "日", "ab日"},
        {"three-byte character does not fit", "abc", 3, "日", "abc"},
        {"paste keeps its start", "", 0, "xy日本", "xy日"},
        {"insert in the middle", "ab", 1, "日本", "a日b"},
        {"combining mark kept with its letter", "abc", 3, "e\xcc\x81", "abc"},
        {"surrogate pair kept whole", "ab", 2, "\xf0\x9f\x98\x80", "ab"},
        {"surrogate pair fits", "a", 1, "\xf0\x9f\x98\x80", "a\xf0\x9f\x98\x80"},
    };
    for (const SInsertCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        QLineEdit edit;
        // setValidator() does not take ownership; the edit deletes it as its parent.
        edit.setValidator(new CByteLimitValidator(5, &edit));
        edit.setText(U8(c.pszBefore));
        edit.setCursorPosition(c.nCursor);
        edit.insert(U8(c.pszInsert));
        EXPECT_EQ(edit.text().toStdString(), c.pszAfter);
        EXPECT_LE(Utf8Length(edit.text()), 5);
    }
}

TEST(ByteLimitValidator, TypingAndSettingStopAtTheLimit) {
    UiApp();
    QLineEdit edit;
    edit.setValidator(new CByteLimitValidator(5, &edit));
    QTest::keyClicks(&edit, "abcdefg");
    EXPECT_EQ(edit.text(), "abcde");
    edit.setText(U8("日本語"));
    EXPECT_EQ(edit.text(), U8("日"));
}
