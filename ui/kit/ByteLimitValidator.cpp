// SPDX-License-Identifier: MIT
#include "ui/kit/ByteLimitValidator.h"

#include <QTextBoundaryFinder>

namespace {
// The start of the character (a whole grapheme: base and combining marks, or a
// surrogate pair) that ends at nEnd.
int PreviousCharacterStart(const QString& strText, int nEnd) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, strText);
    finder.setPosition(nEnd);
    qsizetype nStart = finder.toPreviousBoundary();
    return nStart < 0 ? 0 : static_cast<int>(nStart);
}
}  // namespace

int Utf8Length(const QString& strText) {
    return static_cast<int>(strText.toUtf8().size());
}

CByteLimitValidator::CByteLimitValidator(int nMaxBytes, QObject* pParent)
    : QValidator(pParent), m_nMaxBytes(nMaxBytes) {}

QValidator::State CByteLimitValidator::validate(QString& strText, int& nCursor) const {
    if (nCursor < 0 || nCursor > strText.size())
        nCursor = static_cast<int>(strText.size());
    // What was just typed or pasted ends at the cursor: drop from there first.
    while (Utf8Length(strText) > m_nMaxBytes && nCursor > 0) {
        int nStart = PreviousCharacterStart(strText, nCursor);
        strText.remove(nStart, nCursor - nStart);
        nCursor = nStart;
    }
    // Only a text set from outside, too long after the cursor, gets here.
    while (Utf8Length(strText) > m_nMaxBytes) {
        int nStart = PreviousCharacterStart(strText, static_cast<int>(strText.size()));
        strText.truncate(nStart);
    }
    if (nCursor > strText.size())
        nCursor = static_cast<int>(strText.size());
    return Acceptable;
}
