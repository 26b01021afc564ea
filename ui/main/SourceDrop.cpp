// SPDX-License-Identifier: MIT
#include "ui/main/SourceDrop.h"

#include "ui/kit/WavFiles.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>

#include <utility>

namespace {
// The list only refers to the files: never take an action that would let the
// file manager delete its originals after the drop, as a move would.
bool TakeWithoutMoving(QDropEvent& drop) {
    if (drop.possibleActions() & Qt::CopyAction)
        drop.setDropAction(Qt::CopyAction);
    else if (drop.possibleActions() & Qt::LinkAction)
        drop.setDropAction(Qt::LinkAction);
    else
        return false;
    drop.accept();
    return true;
}

QStringList FilesOf(const QDropEvent& drop) {
    const QMimeData* pMime = drop.mimeData();
    return pMime && pMime->hasUrls() ? SoundFilesFromDrop(pMime->urls()) : QStringList();
}
}  // namespace

CSourceDrop::CSourceDrop(QAbstractItemView& list, AddFiles addFiles)
    : QObject(&list), m_addFiles(std::move(addFiles)) {
    list.setAcceptDrops(true);
    list.viewport()->setAcceptDrops(true);
    list.viewport()->installEventFilter(this);
}

bool CSourceDrop::eventFilter(QObject* pWatched, QEvent* pEvent) {
    switch (pEvent->type()) {
    case QEvent::DragEnter:
        // Folders are looked into once, when the drag comes in.
        m_bOffersFiles = !FilesOf(*static_cast<QDropEvent*>(pEvent)).isEmpty();
        [[fallthrough]];
    case QEvent::DragMove: {
        // Any place on the list takes the files: they always go to its end.
        auto* pDrop = static_cast<QDropEvent*>(pEvent);
        if (!m_bOffersFiles || !TakeWithoutMoving(*pDrop))
            pDrop->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* pDrop = static_cast<QDropEvent*>(pEvent);
        QStringList files = FilesOf(*pDrop);
        if (files.isEmpty() || !TakeWithoutMoving(*pDrop)) {
            pDrop->ignore();
            return true;
        }
        m_addFiles(files);
        return true;
    }
    default:
        return QObject::eventFilter(pWatched, pEvent);
    }
}
