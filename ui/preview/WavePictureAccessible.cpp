// SPDX-License-Identifier: MIT
#include "ui/preview/WavePictureAccessible.h"

#include <QAccessibleActionInterface>
#include <QPointer>

#include <array>

#include "batch/ShortSegment.h"
#include "res/Strings.h"
#include "ui/kit/Resources.h"
#include "ui/preview/PreviewViews.h"
#include "ui/widgets/AccessibleFactory.h"

namespace {

// Each handle's name, and the words for the time it sets (%1 that time).
struct SHandleWords {
    int nName;
    int nTime;
};
// Indexed by the handle's value, so the rows must keep the order of ECutHandle, as kGripPlaces
// does.
constexpr SHandleWords kHandleWords[kCutHandles] = {
    {IDS_ACC_HANDLE_SEGMENT_START, IDS_ACC_HANDLE_FROM},
    {IDS_ACC_HANDLE_HEAD_BLANK_END, IDS_ACC_HANDLE_HEAD_BLANK},
    {IDS_ACC_HANDLE_FADE_IN_END, IDS_ACC_HANDLE_FADE_IN},
    {IDS_ACC_HANDLE_FADE_OUT_START, IDS_ACC_HANDLE_FADE_OUT},
    {IDS_ACC_HANDLE_TAIL_BLANK_START, IDS_ACC_HANDLE_TAIL_BLANK},
    {IDS_ACC_HANDLE_SEGMENT_END, IDS_ACC_HANDLE_LENGTH},
};

// One handle: no object of its own, read through its picture.
class CHandleAccessible : public QAccessibleInterface,
                          public QAccessibleValueInterface,
                          public QAccessibleActionInterface {
public:
    CHandleAccessible(CWavePicture* pPicture, ECutHandle eHandle) : m_pPicture(pPicture), m_eHandle(eHandle) {}

    // The QPointer turns null when the picture is destroyed, while a screen reader may still hold
    // this interface; the methods that read the picture check this first.
    bool isValid() const override { return !m_pPicture.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Parent() ? Parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return Parent(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Slider; }

    QString text(QAccessible::Text eText) const override {
        if (!isValid())
            return QString();
        const SHandleWords& words = kHandleWords[static_cast<size_t>(m_eHandle)];
        if (eText == QAccessible::Name)
            return LoadStringResource(words.nName);
        // The name is given even while the picture has no handles; the value and the description
        // need times to read.
        if (!m_pPicture->HasHandles())
            return QString();
        if (eText == QAccessible::Value)
            return QString::fromStdString(FormatAudioTime(static_cast<uint64_t>(Ms())));
        if (eText == QAccessible::Description) {
            // Value tells where the handle stands, by HandleMs; this is the time the handle sets,
            // such as the length for the segment's end.
            const uint32_t dwTime = TimeValue(m_pPicture->CutTimes(), TimeOfHandle(m_eHandle));
            return QString::fromStdString(LoadResString(words.nTime, {FormatAudioTime(dwTime)}));
        }
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid() || !m_pPicture->HasHandles())
            return QRect();
        const QRect rcGrip = m_pPicture->HandleGrip(m_eHandle);
        // Accessibility works in screen coordinates, HandleGrip in the picture's own.
        return QRect(m_pPicture->mapToGlobal(rcGrip.topLeft()), rcGrip.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.focusable = true;
        // The picture keeps its chosen handle when it loses the focus, so both are asked, as
        // PaintHandles does.
        s.focused = m_pPicture->hasFocus() && m_pPicture->ChosenHandle() == m_eHandle;
        s.invisible = !m_pPicture->HasHandles() || !m_pPicture->isVisible();
        return s;
    }

    // Each base has its own address within the object, so the cast to the asked-for base must come
    // before the pointer becomes void*; a plain this would point at the wrong one.
    void* interface_cast(QAccessible::InterfaceType eType) override {
        if (eType == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (eType == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    // In milliseconds as a qlonglong, the same form Announce sends with a value change.
    QVariant currentValue() const override { return isValid() ? QVariant(static_cast<qlonglong>(Ms())) : QVariant(); }
    // Asked for as a drag there would ask; the times may refuse it.
    void setCurrentValue(const QVariant& value) override {
        // AskHandleAt only emits HandleWanted, so the value read back changes once SetCutTimes
        // brings new times.
        if (isValid() && m_pPicture->HasHandles())
            m_pPicture->AskHandleAt(m_eHandle, value.toLongLong());
    }
    QVariant minimumValue() const override { return 0; }
    // The end of the source shown.
    QVariant maximumValue() const override {
        // From Columns() on, MsAtX takes the end of the scale and rounds up to a whole
        // millisecond: at 176400 bytes a second, byte 264600 gives 1500 and byte 264604 gives
        // 1501. Without a summary it gives 0.
        return isValid() ? QVariant(static_cast<qlonglong>(m_pPicture->MsAtX(m_pPicture->width()))) : QVariant();
    }
    QVariant minimumStepSize() const override { return 1; }

    // A millisecond later or earlier, as the arrow keys move it.
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& strAction) override {
        if (!isValid() || !m_pPicture->HasHandles())
            return;
        // The names are Qt's own, the same ones actionNames gives; another name does nothing.
        if (strAction == increaseAction())
            m_pPicture->AskHandleAt(m_eHandle, Ms() + 1);
        else if (strAction == decreaseAction())
            m_pPicture->AskHandleAt(m_eHandle, Ms() - 1);
    }
    QStringList keyBindingsForAction(const QString& strAction) const override {
        if (strAction == increaseAction())
            return {QStringLiteral("Right")};
        if (strAction == decreaseAction())
            return {QStringLiteral("Left")};
        return {};
    }

private:
    // Looked up at each call rather than kept, so no pointer to the parent can go stale; null once
    // the picture is gone.
    QAccessibleInterface* Parent() const { return QAccessible::queryAccessibleInterface(m_pPicture.data()); }
    // Reads through m_pPicture unchecked: callers must test isValid first.
    int64_t Ms() const { return HandleMs(m_pPicture->CutTimes(), m_eHandle); }

    QPointer<CWavePicture> m_pPicture;
    ECutHandle m_eHandle;
};

// The picture, its six handles as its children, made with it and gone with it.
class CWavePictureAccessible : public QAccessibleWidget {
public:
    explicit CWavePictureAccessible(CWavePicture* pPicture) : QAccessibleWidget(pPicture, QAccessible::Graphic) {
        // Child i is the handle with value i, which Announce and focusChild rely on when they turn
        // a handle into a child index. Registering hands the interface to Qt's cache, and only its
        // id is kept here.
        for (size_t i = 0; i < kCutHandles; ++i)
            m_handles[i] =
                QAccessible::registerAccessibleInterface(new CHandleAccessible(pPicture, static_cast<ECutHandle>(i)));
    }
    ~CWavePictureAccessible() override {
        // The handles have no QObject whose end would remove them from Qt's cache, so they are
        // deleted here by id.
        for (QAccessible::Id id : m_handles)
            QAccessible::deleteAccessibleInterface(id);
    }
    CWavePictureAccessible(const CWavePictureAccessible&) = delete;
    CWavePictureAccessible& operator=(const CWavePictureAccessible&) = delete;

    // The same count with or without handles to show: state marks the children invisible instead,
    // so indexes and ids hold for the picture's life.
    int childCount() const override { return static_cast<int>(kCutHandles); }
    QAccessibleInterface* child(int nIndex) const override {
        if (nIndex < 0 || nIndex >= childCount())
            return nullptr;
        return QAccessible::accessibleInterface(m_handles[static_cast<size_t>(nIndex)]);
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override {
        for (int i = 0; i < childCount(); ++i) {
            // Comparing pointers is enough, as child gives the one registered interface for an
            // index each time.
            if (child(i) == pChild)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint pt = Picture().mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            // Only the grip itself counts, without the margin and the line HandleAt also accepts;
            // where grips overlap, the first in handle order answers.
            if (Picture().HasHandles() && Picture().HandleGrip(static_cast<ECutHandle>(i)).contains(pt))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        // A chosen handle stands for the picture's focus, so that a screen reader reads the handle
        // and not the whole picture.
        if (Picture().hasFocus() && Picture().ChosenHandle())
            return child(static_cast<int>(*Picture().ChosenHandle()));
        return QAccessibleWidget::focusChild();
    }

private:
    // The constructor takes only a CWavePicture, so the cast holds.
    CWavePicture& Picture() const { return *static_cast<CWavePicture*>(widget()); }

    std::array<QAccessible::Id, kCutHandles> m_handles{};
};

// A segment's end as it will be written: a picture, read by its name.
class CCutPointAccessible : public QAccessibleWidget {
public:
    explicit CCutPointAccessible(CCutPointView* pView) : QAccessibleWidget(pView, QAccessible::Graphic) {}
};

}  // namespace

void InstallWavePictureAccessibility() {
    // With this in place, Announce can query the picture's interface and reach a handle as its
    // child.
    InstallAccessibleInterface<CWavePicture, CWavePictureAccessible>();
    InstallAccessibleInterface<CCutPointView, CCutPointAccessible>();
}
