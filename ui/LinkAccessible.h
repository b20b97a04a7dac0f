/*
 * Presents a LinkLabel to assistive tools as a link with one press action, named by its visible
 * text unless an accessible name has been set.
 */
#pragma once

#include "ui/LinkLabel.h"
#include "ui/PressLater.h"

#include <QAccessibleWidget>

namespace ui {

// A link: pressed to open its page.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        // An accessible name that has been set wins over the label's text.
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Other action names do nothing.
        if (name == pressAction())
            pressLater(label());
    }

private:
    LinkLabel* label() const { return static_cast<LinkLabel*>(widget()); }
};

} // namespace ui
