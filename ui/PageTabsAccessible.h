/*
 * Gives assistive tools a page-tab-list view of a tab bar: PageTabsAccessible wraps the bar and
 * makes one PageTab interface per tab only when a tool first asks for it. It registers each tab
 * with QAccessible and keeps the id by tab index, so later calls for that index return the same
 * object. Each PageTab reads everything live from the bar (text, place, state) through its index.
 * Pressing a tab makes it current through the bar, which then shows its page.
 */
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTabBar>
#include <QWindow>

namespace ui {

// A tab of a tab bar: a page tab, selected when its page is the one shown,
// pressed to show it. (The toolkit's own marks the current tab focused
// instead, whether or not the bar has the focus, and never selected.)
class PageTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The bar is held by QPointer: once it is deleted, isValid() is false and every query answers
    // empty instead of reaching a freed bar.
    PageTab(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    bool isValid() const override { return bar_ != nullptr && index_ < bar_->count(); }
    // A tab is not a QObject of its own; tools reach it only through the bar's interface and
    // child().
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
        // The accessible tab name wins when set; otherwise the visible text minus its mnemonic
        // markers, so "&About" is announced as "About".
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
        // Selected follows the shown page alone; focused also needs the bar itself to hold the
        // focus, matching focusChild() below.
        const bool current = index_ == bar_->currentIndex();
        s.selectable = true;
        s.selected = current;
        s.focusable = bar_->focusPolicy() != Qt::NoFocus;
        s.focused = current && bar_->hasFocus();
        s.disabled = !bar_->isTabEnabled(index_);
        // Invisible follows the whole bar, not whether this tab is scrolled out of view.
        s.invisible = !bar_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Only the action interface is offered; every other interface type gets nullptr.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Pressing makes this tab current, which shows its page; nothing happens once the bar is
        // gone or the index is past its count.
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
class PageTabsAccessible : public QAccessibleWidget {
public:
    explicit PageTabsAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~PageTabsAccessible() override
    {
        // The registered tab interfaces are deleted together with the bar's, one for each index a
        // tool ever asked for.
        for (QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        // value() gives 0 for an index not yet seen, which is taken as "not made yet".
        if (const QAccessible::Id id = tabs_.value(index))
            return QAccessible::accessibleInterface(id);
        auto* tab = new PageTab(bar(), index);
        // The id is cached so a tool gets the same object for the same index each time and can
        // compare them.
        tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The role and parent checks come before the cast: a PageTab whose parent is this
        // interface is taken to be one of the tabs made here.
        if (child == nullptr || child->role() != QAccessible::PageTab || child->parent() != this)
            return -1;
        return static_cast<const PageTab*>(child)->index();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Tools give screen coordinates; tabAt() answers -1 outside every tab, and that gives
        // nullptr.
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
            // Empty when there is no current tab: currentIndex() -1 fails the range check in
            // child().
            QAccessibleInterface* current = child(bar()->currentIndex());
            return current ? current->text(t) : QString();
        }
        return QAccessibleWidget::text(t);
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
    // Mutable because child(), a const query, fills the cache.
    mutable QHash<int, QAccessible::Id> tabs_;
};

} // namespace ui
