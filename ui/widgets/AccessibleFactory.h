// SPDX-License-Identifier: MIT
#pragma once
// Qt's accessibility finds a widget's interface by the widget's class: once
// the factory is installed, every TWidget is read through a TInterface made
// for it. Installed before the first TWidget is asked for, or Qt keeps a
// plain widget's interface for it.

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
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

// The interface of a widget that holds a number in whole steps: the widget
// itself as its value's owner, found through the value interface.
template <class TWidget>
class CValueAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    CValueAccessible(TWidget* pWidget, QAccessible::Role eRole) : QAccessibleWidget(pWidget, eRole) {}

    void* interface_cast(QAccessible::InterfaceType eType) override {
        if (eType == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(eType);
    }
    QVariant minimumStepSize() const override { return 1; }

protected:
    TWidget& Widget() const { return *static_cast<TWidget*>(widget()); }
};
