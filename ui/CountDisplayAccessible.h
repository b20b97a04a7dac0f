#pragma once

#include "ui/CountLabel.h"
#include "ui/TextBoundaries.h"

#include <QAccessibleWidget>

namespace ui {

// The count as a label: its text is the count, and so is its name, which
// readers take for a label's text; the caption labels it. Read when asked
// for, never announced.
class CountDisplayAccessible : public QAccessibleWidget, public OneLineText {
public:
    explicit CountDisplayAccessible(CountLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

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

} // namespace ui
