#pragma once

#include "ui/FramePicture.h"

#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QMenu>

#include <algorithm>

namespace ui {

// Frame pictures that are not buttons, and plain containers that hold
// nothing else, are decoration: a screen reader has nothing to say of them.
inline bool decorative(const QWidget* widget)
{
    if (const auto* image = qobject_cast<const FramePicture*>(widget))
        return !image->isButton();
    if (widget->metaObject() != &QWidget::staticMetaObject)
        return false;
    const auto children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return !children.isEmpty() &&
           std::all_of(children.begin(), children.end(), [](const QWidget* child) { return decorative(child); });
}

inline bool holdsDecoration(const QWidget* widget)
{
    const auto children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [](const QWidget* child) { return decorative(child); });
}


// A widget whose children are listed without the decoration; the frame's
// window is a frame named by its title.
class WithoutDecoration : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> list = shown();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child != nullptr ? int(shown().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    // As Qt lists a widget's children, less decoration.
    QList<QWidget*> shown() const
    {
        QList<QWidget*> list;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // Controls hidden for good (the frame's buttons that this window
            // does not show) are not there for a reader either.
            if (child != nullptr && !child->isWindow() && !child->isHidden() && !qobject_cast<QFocusFrame*>(child) &&
                !qobject_cast<QMenu*>(child) && !decorative(child))
                list.append(child);
        }
        return list;
    }
};

} // namespace ui
