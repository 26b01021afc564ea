// SPDX-License-Identifier: MIT
#include "ui/widgets/SpinButtonAccessible.h"

#include <QLabel>

#include <algorithm>

#include "ui/widgets/AccessibleFactory.h"
#include "ui/widgets/SpinButtonCtrl.h"

namespace {

// Exposes the up-down control as a spin box and keeps no value of its own. Each read asks the
// control for its present position and range. Setting a value and the two step actions both end in
// StepBy, so the owner's handler is asked first, and a position that moves is announced from
// there.
class CSpinButtonAccessible : public CValueAccessible<CSpinButtonCtrl> {
public:
    explicit CSpinButtonAccessible(CSpinButtonCtrl* pSpin) : CValueAccessible(pSpin, QAccessible::SpinBox) {}

    // The value as a number; the description is the group's time, as the
    // window shows it beside the arrows.
    QString text(QAccessible::Text eText) const override {
        if (eText == QAccessible::Value)
            return QString::number(Spin().GetPos());
        if (eText == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
            // A description set on the widget itself wins over this label. The cast gives null
            // when no text widget was set, when it has been destroyed or when it is not a QLabel,
            // and the base class answers then.
            if (const auto* pLabel = qobject_cast<const QLabel*>(Spin().DescribedBy()))
                return pLabel->text();
        }
        return QAccessibleWidget::text(eText);
    }

    QVariant currentValue() const override { return Spin().GetPos(); }
    // Set as one step of the difference, which the owner may refuse.
    void setCurrentValue(const QVariant& value) override { Spin().StepBy(value.toInt() - Spin().GetPos()); }
    // The control allows a reversed range, so the bounds are sorted here: SetRange(59, 0) is
    // reported as 0 to 59.
    QVariant minimumValue() const override { return std::min(Lower(), Upper()); }
    QVariant maximumValue() const override { return std::max(Lower(), Upper()); }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& strAction) override {
        // Each action moves by a single unit, without the acceleration of a held arrow.
        if (strAction == increaseAction())
            Spin().StepBy(1);
        else if (strAction == decreaseAction())
            Spin().StepBy(-1);
        else
            QAccessibleWidget::doAction(strAction);
    }
    QStringList keyBindingsForAction(const QString& strAction) const override {
        if (strAction == increaseAction())
            return {QStringLiteral("Up")};
        if (strAction == decreaseAction())
            return {QStringLiteral("Down")};
        return QAccessibleWidget::keyBindingsForAction(strAction);
    }

private:
    CSpinButtonCtrl& Spin() const { return Widget(); }
    int Lower() const {
        int nLower = 0, nUpper = 0;
        Spin().GetRange(nLower, nUpper);
        return nLower;
    }
    int Upper() const {
        int nLower = 0, nUpper = 0;
        Spin().GetRange(nLower, nUpper);
        return nUpper;
    }
};

}  // namespace

void InstallSpinButtonAccessibility() { InstallAccessibleInterface<CSpinButtonCtrl, CSpinButtonAccessible>(); }
