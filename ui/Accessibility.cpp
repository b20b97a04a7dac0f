#include "Accessibility.h"

#include "AccessibilityEvents.h"
#include "CountLabel.h"
#include "EditBoxAccessible.h"
#include "LinkLabel.h"
#include "TImage.h"
#include "TNeoForm.h"
#include "TextBoundaries.h"

#include <QAccessible>
#include <QApplication>
#include <QAccessibleWidget>
#include <QAbstractScrollArea>
#include <QFocusFrame>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace {

// Frame pictures that are not buttons, and plain containers that hold
// nothing else, are decoration: a screen reader has nothing to say of them.
bool decorative(const QWidget* widget)
{
    if (const auto* image = qobject_cast<const TImage*>(widget))
        return !image->isButton();
    if (widget->metaObject() != &QWidget::staticMetaObject)
        return false;
    const auto children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return !children.isEmpty() &&
           std::all_of(children.begin(), children.end(), [](const QWidget* child) { return decorative(child); });
}

bool holdsDecoration(const QWidget* widget)
{
    const auto children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [](const QWidget* child) { return decorative(child); });
}

// Presses later, from the event loop: the caller is an assistive tool's
// request, which should not wait for what the press does (a close).
template <typename Pressable> void pressLater(Pressable* control)
{
    QTimer::singleShot(0, control, [guard = QPointer<Pressable>(control)] {
        if (guard)
            guard->press();
    });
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

// A frame picture: a push button named by its tool tip when it is one of the
// window's buttons, else a graphic (which its container leaves out).
class FramePicture : public QAccessibleWidget {
public:
    explicit FramePicture(TImage* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    QAccessible::Role role() const override { return image()->isButton() ? QAccessible::Button : QAccessible::Graphic; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && image()->accessibleName().isEmpty())
            return image()->toolTip();
        if (t == QAccessible::Description && image()->accessibleDescription().isEmpty())
            return {}; // the tool tip is its name already
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return image()->isButton() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && image()->isButton())
            pressLater(image());
    }

private:
    TImage* image() const { return static_cast<TImage*>(widget()); }
};

class Link : public QAccessibleWidget {
public:
    explicit Link(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            pressLater(label());
    }

private:
    LinkLabel* label() const { return static_cast<LinkLabel*>(widget()); }
};

// The count as a label: its text is the count, and so is its name, which
// readers take for a label's text; the caption labels it. Read when asked
// for, never announced.
class CountDisplay : public QAccessibleWidget, public OneLineText {
public:
    explicit CountDisplay(CountLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return label()->accessibleName().isEmpty() ? label()->text() : label()->accessibleName();
        case QAccessible::Value:
            return label()->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    using OneLineText::text;

    // The rest of the text interface: read only, no cursor.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}

protected:
    QString wholeText() const override { return label()->text(); }

private:
    CountLabel* label() const { return static_cast<CountLabel*>(widget()); }
};

// A tab of a tab bar: a page tab, selected when its page is the one shown,
// pressed to show it. (The toolkit's own marks the current tab focused
// instead, whether or not the bar has the focus, and never selected.)
class PageTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTab(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    bool isValid() const override { return bar_ != nullptr && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return bar_->accessibleTabName(index_).isEmpty() ? bar_->tabText(index_).remove(QLatin1Char('&'))
                                                             : bar_->accessibleTabName(index_);
        if (t == QAccessible::Description)
            return bar_->tabToolTip(index_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        return bar_->tabRect(index_).translated(bar_->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = index_ == bar_->currentIndex();
        s.selectable = true;
        s.selected = current;
        s.focusable = bar_->focusPolicy() != Qt::NoFocus;
        s.focused = current && bar_->hasFocus();
        s.disabled = !bar_->isTabEnabled(index_);
        s.invisible = !bar_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return index_; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// The tab bar: a page tab list of its tabs, named by the one shown.
class PageTabs : public QAccessibleWidget {
public:
    explicit PageTabs(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~PageTabs() override
    {
        for (QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        if (const QAccessible::Id id = tabs_.value(index))
            return QAccessible::accessibleInterface(id);
        auto* tab = new PageTab(bar(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == nullptr || child->role() != QAccessible::PageTab || child->parent() != this)
            return -1;
        return static_cast<const PageTab*>(child)->index();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = bar()->mapFromGlobal(QPoint(x, y));
        const int index = bar()->tabAt(at);
        return index < 0 ? nullptr : child(index);
    }
    QAccessibleInterface* focusChild() const override
    {
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            QAccessibleInterface* current = child(bar()->currentIndex());
            return current ? current->text(t) : QString();
        }
        return QAccessibleWidget::text(t);
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
    mutable QHash<int, QAccessible::Id> tabs_;
};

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
    if (auto* image = qobject_cast<TImage*>(widget))
        return new FramePicture(image);
    if (auto* link = qobject_cast<LinkLabel*>(widget))
        return new Link(link);
    if (auto* count = qobject_cast<CountLabel*>(widget))
        return new CountDisplay(count);
    if (auto* bar = qobject_cast<QTabBar*>(widget))
        return new PageTabs(bar);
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
    if (qobject_cast<TNeoForm*>(widget) != nullptr)
        return new WithoutDecoration(widget, widget->isWindow() ? QAccessible::Window : QAccessible::Client);
    if (widget->metaObject() == &QWidget::staticMetaObject && holdsDecoration(widget))
        return new WithoutDecoration(widget, QAccessible::Client);
    return nullptr;
}

// Every control's focus ring drawn as the window's own controls draw theirs,
// and the controls' outlines dark enough to make out (3:1 on the light pages
// and on the frame's grey).
class AccessibleStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect) {
            if (option->state & State_KeyboardFocusChange) {
                painter->save();
                drawFocusRing(*painter, option->rect);
                painter->restore();
            }
            return;
        }
        switch (element) {
        case PE_FrameLineEdit:
        case PE_Frame:
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
        case PE_PanelButtonCommand:
        case PE_FrameTabWidget: {
            {
                const Outlined outlined(*this, option);
                QProxyStyle::drawPrimitive(element, option, painter, widget);
            }
            // Buttons, edit boxes and the help text show the focus by their
            // outline, which the platform's styles tint only faintly.
            const bool outlinedFocus = element == PE_FrameLineEdit || element == PE_PanelButtonCommand ||
                                       (element == PE_Frame && qobject_cast<const QAbstractScrollArea*>(widget));
            if (outlinedFocus && keyboardFocus(option)) {
                painter->save();
                drawFocusOutline(*painter, option->rect);
                painter->restore();
            }
            return;
        }
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_TabBarTabShape) {
            const Outlined outlined(*this, option);
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        if (element == CE_TabBarTabLabel && keyboardFocus(option)) {
            // The common style draws the focused tab's ring itself, past
            // this style: the label is drawn without it, and the ring here,
            // where it would have been.
            const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
            if (tab != nullptr) {
                QStyleOptionTab plain(*tab);
                plain.state &= ~State_HasFocus;
                QProxyStyle::drawControl(element, &plain, painter, widget);
                const int inset = 1 + pixelMetric(PM_DefaultFrameWidth, option, widget);
                painter->save();
                drawFocusRing(*painter, tab->rect.adjusted(1 + inset, inset, -1 - inset, -inset));
                painter->restore();
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static bool keyboardFocus(const QStyleOption* option)
    {
        return (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    }

    // The fusion style draws an outline 1.4 times darker than the window
    // colour (#949494 on the frame's #cfcfcf: 2.9:1 on the pages, 1.9:1 on
    // the frame), and uses that colour for nothing else in these elements;
    // for them it is given the colour that makes the outline #666666 (tabs
    // and check boxes draw it 1.1 times lighter: #707070, 3.2:1 on the frame).
    // Other styles draw their own borders and are left alone.
    class Outlined {
    public:
        Outlined(const AccessibleStyle& style, const QStyleOption* option)
        {
            if (!style.fusion_)
                return;
            option_ = const_cast<QStyleOption*>(option);
            saved_ = option_->palette;
            // One palette per original, so that the style's pixmap cache,
            // keyed by the palette, keeps finding its pictures.
            auto& palettes = style.outlined_;
            auto it = palettes.find(saved_.cacheKey());
            if (it == palettes.end()) {
                QPalette outlined = saved_;
                outlined.setColor(QPalette::Window, QColor(0x8f, 0x8f, 0x8f));
                if (palettes.size() > 64)
                    palettes.clear();
                it = palettes.insert(saved_.cacheKey(), outlined);
            }
            option_->palette = *it;
        }
        ~Outlined()
        {
            if (option_ != nullptr)
                option_->palette = saved_;
        }
        Outlined(const Outlined&) = delete;
        Outlined& operator=(const Outlined&) = delete;

    private:
        QStyleOption* option_ = nullptr;
        QPalette saved_;
    };

    bool fusion_ = baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    mutable QHash<qint64, QPalette> outlined_;
};

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(&interfaceFor);
    installAccessibilityEventFilter();
}

void installAccessibleStyle()
{
    QApplication::setStyle(new AccessibleStyle(QStyleFactory::create(QApplication::style()->name())));
}

bool isActivationKey(const QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
}

namespace {
// Near black on the frame's and the pages' light greys: over 10:1.
const QColor kFocusColour(0x1a, 0x1a, 0x1a);
} // namespace

void drawFocusRing(QPainter& painter, const QRect& area)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kFocusColour, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void drawFocusOutline(QPainter& painter, const QRect& area)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFocusColour);
    // Two pixels along each edge, drawn as filled bands: no pen rounding.
    painter.drawRect(QRect(area.left(), area.top(), area.width(), 2));
    painter.drawRect(QRect(area.left(), area.bottom() - 1, area.width(), 2));
    painter.drawRect(QRect(area.left(), area.top(), 2, area.height()));
    painter.drawRect(QRect(area.right() - 1, area.top(), 2, area.height()));
}
