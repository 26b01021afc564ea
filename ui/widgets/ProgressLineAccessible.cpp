// SPDX-License-Identifier: MIT
#include "ui/widgets/ProgressLineAccessible.h"

#include "ui/widgets/AccessibleFactory.h"
#include "ui/widgets/ProgressLine.h"

namespace {

// Presents the progress line as a read-only progress bar running from 0 to 100. The spoken text
// and the numeric value both come from Percent(), so they agree with each other and follow the
// last whole paint, not bytes written since.
class CProgressLineAccessible : public CValueAccessible<CProgressLine> {
public:
    explicit CProgressLineAccessible(CProgressLine* pLine) : CValueAccessible(pLine, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text eText) const override {
        if (eText == QAccessible::Value)
            return QStringLiteral("%1 %").arg(Line().Percent());
        // The other texts are left to Qt's widget interface.
        return QAccessibleWidget::text(eText);
    }

    QVariant currentValue() const override { return Line().Percent(); }
    void setCurrentValue(const QVariant&) override {}  // read only
    QVariant minimumValue() const override { return 0; }
    QVariant maximumValue() const override { return 100; }

private:
    const CProgressLine& Line() const { return Widget(); }
};

}  // namespace

void InstallProgressLineAccessibility() { InstallAccessibleInterface<CProgressLine, CProgressLineAccessible>(); }
