// SPDX-License-Identifier: MIT
#pragma once
// Limits an edit to a number of bytes of its UTF-8 text, as the prefix and
// suffix fields hold at most 5 bytes of a file name. Text that would pass the
// limit loses whole characters from just before the cursor, so a paste keeps
// its beginning and typing past the limit does nothing; a character is never
// cut in half.

#include <QValidator>

class CByteLimitValidator : public QValidator {
    Q_OBJECT
public:
    explicit CByteLimitValidator(int nMaxBytes, QObject* pParent = nullptr);

    State validate(QString& strText, int& nCursor) const override;

    int MaxBytes() const { return m_nMaxBytes; }

private:
    int m_nMaxBytes;
};

// The number of bytes of the text in UTF-8.
int Utf8Length(const QString& strText);
