// SPDX-License-Identifier: MIT
#pragma once
// Qt's accessibility finds a widget's interface by the widget's class: once
// the factory is installed, every TWidget is read through a TInterface made
// for it. Installed before the first TWidget is asked for, or Qt keeps a
// plain widget's interface for it.

#include <QAccessible>
#include <QLatin1String>
#include <QObject>
#include <QString>

// Once per process for each pair, whatever the number of calls.
template <class TWidget, class TInterface>
void InstallAccessibleInterface() {
    static const bool bInstalled = [] {
        QAccessible::installFactory([](const QString& strClass, QObject* pObject) -> QAccessibleInterface* {
            if (pObject && strClass == QLatin1String(TWidget::staticMetaObject.className()))
                return new TInterface(static_cast<TWidget*>(pObject));
            return nullptr;
        });
        return true;
    }();
    (void)bInstalled;
}
