// SPDX-License-Identifier: MIT
#include "ui/kit/MessageBoxes.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* pOwner, const QString& strText, const QString& strCaption,
                                            EMsgStyle eStyle) {
    auto box = std::make_unique<QMessageBox>(pOwner);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(strCaption);
    box->setText(strText);
    box->setTextFormat(Qt::PlainText);  // a path may hold '<' or '&'
    // The text's last line reaches the label's bottom edge: at 1.5 times or
    // 144 dpi a glyph's lowest pixels ("_" of cut_a.wav) fall just past it
    // and are cut. A font's descent of room below keeps them.
    if (auto* pLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        pLabel->setContentsMargins(0, 0, 0, pLabel->fontMetrics().descent());
    if (eStyle == EMsgStyle::Question) {
        box->setIcon(QMessageBox::Question);
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
    } else {
        box->setIcon(QMessageBox::NoIcon);
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
    }
    MakeRoomForCaption(*box);
    return box;
}

QString NameLines(const QStringList& names, qsizetype nShown) {
    QString strLines;
    for (qsizetype i = 0; i < names.size() && i < nShown; ++i)
        strLines += QLatin1Char('\n') + names[i];
    if (names.size() > nShown)
        strLines += QStringLiteral("\n…");
    return strLines;
}

void MakeRoomForCaption(QMessageBox& box) {
    auto* pGrid = qobject_cast<QGridLayout*>(box.layout());
    if (!pGrid)
        return;
    const QFontMetrics metrics = box.fontMetrics();
    const int cxCaption = metrics.horizontalAdvance(box.windowTitle()) + 8 * metrics.height();
    pGrid->addItem(new QSpacerItem(cxCaption, 0), pGrid->rowCount(), 0, 1, pGrid->columnCount());
}

EMsgButton RunAnswer(EMsgStyle eStyle, QMessageBox::StandardButton eButton) {
    if (eStyle == EMsgStyle::Plain)
        return EMsgButton::Ok;
    return eButton == QMessageBox::Yes ? EMsgButton::Yes : EMsgButton::No;
}
