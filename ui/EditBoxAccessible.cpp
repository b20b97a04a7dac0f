/*
 * Exposes a QLineEdit to assistive tools. The widget part gives its value and state, and the text
 * part gives the cursor, the selection and where each character is drawn. Deletes and inserts both
 * go through replaceText. Every call reads or writes the box live through edit(), and offsets that
 * come in are clamped to the text's length first.
 */
#include "ui/EditBoxAccessible.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace ui {

EditBoxAccessible::EditBoxAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

QLineEdit* EditBoxAccessible::edit() const { return static_cast<QLineEdit*>(widget()); }

QString EditBoxAccessible::wholeText() const { return edit()->text(); }

// Hands out the two text interfaces this object implements itself; any other type goes to the base
// widget.
void* EditBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString EditBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return edit()->text();
    return QAccessibleWidget::text(t);
}

// In a read-only box, a Value write goes to QAccessibleWidget::setText instead of changing the
// text.
void EditBoxAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t == QAccessible::Value && !edit()->isReadOnly())
        edit()->setText(text);
    else
        QAccessibleWidget::setText(t, text);
}

QAccessible::State EditBoxAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !edit()->isReadOnly();
    s.readOnly = edit()->isReadOnly();
    s.selectableText = true;
    return s;
}

void EditBoxAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

int EditBoxAccessible::cursorPosition() const { return edit()->cursorPosition(); }

QRect EditBoxAccessible::characterRect(int offset) const
{
    const QString all = edit()->text();
    // Offsets past the last character, and so any offset in an empty box, have no rectangle.
    if (offset < 0 || offset >= all.size())
        return {};
    // From the cursor's place, which the box knows, by the widths of the
    // characters between.
    const QFontMetrics metrics(edit()->font());
    const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Example: with the cursor at 5 and its rectangle at x 40, offset 2 gives x = 40 + the width
    // of the first 2 characters − the width of the first 5.
    const int x = cursor.x() + metrics.horizontalAdvance(all.left(offset)) -
                  metrics.horizontalAdvance(all.left(edit()->cursorPosition()));
    const QRect local(x, cursor.y(), metrics.horizontalAdvance(all.mid(offset, 1)), cursor.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
}

int EditBoxAccessible::selectionCount() const { return edit()->hasSelectedText() ? 1 : 0; }

int EditBoxAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = edit()->mapFromGlobal(point);
    // A point outside the box has no offset, which is reported as -1.
    if (!edit()->rect().contains(local))
        return -1;
    return edit()->cursorPositionAt(local);
}

void EditBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // Only index 0 exists, and only while text is selected; otherwise both offsets stay 0.
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
}

void EditBoxAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        edit()->deselect();
}

void EditBoxAccessible::setCursorPosition(int position) { edit()->setCursorPosition(position); }

void EditBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int length = characterCount();
    startOffset = std::clamp(startOffset, 0, length);
    endOffset = std::clamp(endOffset, 0, length);
    // QLineEdit takes a start and a length, so start 2 and end 6 select 4 characters.
    edit()->setSelection(startOffset, endOffset - startOffset);
}

void EditBoxAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The cursor visits the end and then the start, so the box scrolls to the end first and then
    // to the start.
    edit()->setCursorPosition(endIndex);
    edit()->setCursorPosition(startIndex);
}

void EditBoxAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void EditBoxAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void EditBoxAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (edit()->isReadOnly())
        return;
    const int length = characterCount();
    startOffset = std::clamp(startOffset, 0, length);
    // The end is held to no less than the start, so swapped offsets such as (5, 2) become (5, 5)
    // and replace nothing.
    endOffset = std::clamp(endOffset, startOffset, length);
    edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
}

} // namespace ui
