#include "ui/Accessibility.h"

#include "ui/AccessibilityEvents.h"
#include "ui/CountDisplayAccessible.h"
#include "ui/DecorationAccessible.h"
#include "ui/EditBoxAccessible.h"
#include "ui/FramePictureAccessible.h"
#include "ui/LinkAccessible.h"
#include "ui/PageTabsAccessible.h"
#include "ui/SkinnedFrame.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QFrame>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>

namespace ui {
namespace {

bool neverShown(const QScrollBar* bar)
{
    for (QWidget* up = bar->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            const Qt::ScrollBarPolicy policy = bar->orientation() == Qt::Vertical ? area->verticalScrollBarPolicy()
                                                                                   : area->horizontalScrollBarPolicy();
            return policy == Qt::ScrollBarAlwaysOff;
        }
    }
    return false;
}

QAccessibleInterface* interfaceFor(const QString& key, QObject* object)
{
    // Asked once for each class up the object's hierarchy: answered for the
    // object's own.
    if (object == nullptr || !object->isWidgetType() || key != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* image = qobject_cast<FramePicture*>(widget))
        return new FramePictureAccessible(image);
    if (auto* link = qobject_cast<LinkLabel*>(widget))
        return new LinkAccessible(link);
    if (auto* count = qobject_cast<CountLabel*>(widget))
        return new CountDisplayAccessible(count);
    if (auto* bar = qobject_cast<QTabBar*>(widget))
        return new PageTabsAccessible(bar);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return new EditBoxAccessible(edit);
    // A scroll bar its area never shows (the help text's) is not said to
    // control the text: it cannot.
    if (auto* bar = qobject_cast<QScrollBar*>(widget); bar != nullptr && neverShown(bar))
        return new QAccessibleWidget(bar, QAccessible::ScrollBar);
    // The page control's stack and the about page's panel only hold the
    // controls: plain containers, which readers pass over in silence.
    if (qobject_cast<QStackedWidget*>(widget) != nullptr || widget->metaObject() == &QFrame::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Client);
    if (qobject_cast<SkinnedFrame*>(widget) != nullptr)
        return new WithoutDecoration(widget, widget->isWindow() ? QAccessible::Window : QAccessible::Client);
    if (widget->metaObject() == &QWidget::staticMetaObject && holdsDecoration(widget))
        return new WithoutDecoration(widget, QAccessible::Client);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(&interfaceFor);
    installAccessibilityEventFilter();
}

} // namespace ui
