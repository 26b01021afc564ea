// SPDX-License-Identifier: MIT
#include "ui/kit/Resources.h"

#include <QFile>

#include "res/Strings.h"

// The pictures live in the static ui library; naming its initialiser keeps
// them from being left out of the program.
static void InitPictures() {
    static const bool bDone = [] {
        Q_INIT_RESOURCE(snipwright);
        return true;
    }();
    (void)bDone;
}

namespace {
// Every icon comes in these square sizes; the window manager picks one.
const int kIconSizes[] = {16, 32, 48};
}  // namespace

QString LoadStringResource(int nId) { return QString::fromStdString(LoadResString(nId)); }

QIcon LoadIconResource(int nId) {
    InitPictures();
    QIcon icon;
    for (int nSize : kIconSizes) {
        const QString strPath = QStringLiteral(":/res/icon%1_%2.png").arg(nId).arg(nSize);
        if (QFile::exists(strPath))
            icon.addFile(strPath, QSize(nSize, nSize));
    }
    return icon;
}

QPixmap LoadBitmapResource(int nId) {
    InitPictures();
    return QPixmap(QStringLiteral(":/res/bitmap%1.png").arg(nId));
}
