#pragma once

#include "ui/TextBoundaries.h"

#include <QAccessibleWidget>

class QLineEdit;

namespace ui {

// A one-line edit box as assistive tools read it (OneLineText: whole, and
// by character, word or line at every offset without hanging), with its
// cursor, selection and editing.
class EditBoxAccessible : public QAccessibleWidget, public OneLineText, public QAccessibleEditableTextInterface {
public:
    explicit EditBoxAccessible(QLineEdit* edit);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    using OneLineText::text;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;

    // Text, besides the reading
    void addSelection(int startOffset, int endOffset) override;
    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override;
    int offsetAtPoint(const QPoint& point) const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // Editable text
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

protected:
    QString wholeText() const override;

private:
    QLineEdit* edit() const;
};

} // namespace ui
