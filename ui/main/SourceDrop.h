// SPDX-License-Identifier: MIT
#pragma once
// Files dropped from a file manager onto the source list: the WAV files among
// them, and those directly inside dropped folders, handed on to be added by the
// same rule as the open dialog's. A drop with nothing to add is refused.

#include <QObject>
#include <QStringList>

#include <functional>

class QAbstractItemView;

class CSourceDrop : public QObject {
    Q_OBJECT
public:
    using AddFiles = std::function<void(const QStringList&)>;

    // Watches the list's viewport; lives as the list's child.
    CSourceDrop(QAbstractItemView& list, AddFiles addFiles);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    AddFiles m_addFiles;
    bool m_bOffersFiles = false;  // what the drag now over the list brought
};
