// SPDX-License-Identifier: MIT
#include "ui/ProgressAccessible.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace {

// MakeProgressBarAccessible gives the rectangle this object name, and ProgressBarFactory knows it
// again by nothing else.
const char kStandInName[] = "snipwright_progress_bar";
// The percent lives on the widget as a dynamic property, so the interface keeps no copy that could
// go stale. A widget without the property reads as 0.
const char kPercentProperty[] = "snipwrightPercent";

int Percent(const QWidget& bar) { return bar.property(kPercentProperty).toInt(); }

class CProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CProgressBarAccessible(QWidget* pBar) : QAccessibleWidget(pBar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType eType) override {
        // The cast to the second base comes before the pointer turns into void*: the two bases lie
        // at different addresses, and the caller takes the result for a QAccessibleValueInterface.
        if (eType == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(eType);
    }
    // Shown wherever the window is: the window paints it.
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        // The rectangle itself is hidden, so the base class would report the bar as invisible.
        st.invisible = !widget()->window()->isVisible();
        return st;
    }
    QString text(QAccessible::Text eText) const override {
        if (eText == QAccessible::Value)
            return QStringLiteral("%1 %").arg(Percent(*widget()));
        return QAccessibleWidget::text(eText);
    }

    QVariant currentValue() const override { return Percent(*widget()); }
    void setCurrentValue(const QVariant&) override {}  // read only
    QVariant minimumValue() const override { return 0; }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumStepSize() const override { return 1; }
};

class CLabelNameFollower : public QObject {
public:
    // The label is the parent and deletes the follower with itself, so m_label stays valid and no
    // one else needs to keep the pointer. The name held at this moment is the fallback for an
    // empty text.
    explicit CLabelNameFollower(QLabel& label) : QObject(&label), m_label(label), m_strName(label.accessibleName()) {
        label.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) {
            const QString strName = m_label.text().isEmpty() ? m_strName : m_label.text();
            // Setting the name tells assistive technology of the change.
            if (m_label.accessibleName() != strName)
                m_label.setAccessibleName(strName);
        }
        // The paint event is only watched; returning true would keep the label from painting.
        return false;
    }

private:
    QLabel& m_label;
    QString m_strName;
};

QAccessibleInterface* ProgressBarFactory(const QString&, QObject* pObject) {
    if (pObject && pObject->isWidgetType() && pObject->objectName() == QLatin1String(kStandInName))
        return new CProgressBarAccessible(static_cast<QWidget*>(pObject));
    // Null lets Qt go on to other factories and to its own interface for the class.
    return nullptr;
}

}  // namespace

void MakeProgressBarAccessible(QWidget& bar) {
    // The static's initialiser runs once, so the factory is installed a single time however many
    // bars are set up.
    static const bool bInstalled = [] {
        QAccessible::installFactory(&ProgressBarFactory);
        return true;
    }();
    (void)bInstalled;
    // The name has to be there before the old interface is deleted, or the next query would pass
    // the factory by and make a plain one again.
    bar.setObjectName(QLatin1String(kStandInName));
    bar.setProperty(kPercentProperty, 0);
    // Giving the rectangle its name made Qt keep a plain frame's interface
    // for it; the next query makes the bar's.
    if (QAccessibleInterface* pPlain = QAccessible::queryAccessibleInterface(&bar))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(pPlain));
}

void SetProgressBarValue(QWidget& bar, int nPercent) {
    if (Percent(bar) == nPercent)
        return;
    // The property is set before the event goes out, because a listener may answer the event by
    // asking for currentValue, which reads it.
    bar.setProperty(kPercentProperty, nPercent);
    QAccessibleValueChangeEvent event(&bar, nPercent);
    QAccessible::updateAccessibility(&event);
}

void MakeProgressLabelAccessible(QLabel& label) { new CLabelNameFollower(label); }
