// SPDX-License-Identifier: MIT
#include "ui/widgets/ProgressLineAccessible.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include "ui/widgets/AccessibleFactory.h"
#include "ui/widgets/ProgressLine.h"

namespace {

class CProgressLineAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CProgressLineAccessible(CProgressLine* pLine) : QAccessibleWidget(pLine, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType eType) override {
        if (eType == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(eType);
    }
    QString text(QAccessible::Text eText) const override {
        if (eText == QAccessible::Value)
            return QStringLiteral("%1 %").arg(Line().Percent());
        return QAccessibleWidget::text(eText);
    }

    QVariant currentValue() const override { return Line().Percent(); }
    void setCurrentValue(const QVariant&) override {}  // read only
    QVariant minimumValue() const override { return 0; }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const CProgressLine& Line() const { return *static_cast<const CProgressLine*>(widget()); }
};

}  // namespace

void InstallProgressLineAccessibility() { InstallAccessibleInterface<CProgressLine, CProgressLineAccessible>(); }
